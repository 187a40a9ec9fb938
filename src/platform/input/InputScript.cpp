/*
 * Turns a line-based text script into timed input events, replays them against a clock, and writes
 * events back out in the same form. Parse expands shorthand lines into primitive events and sorts
 * the list by time, which Feed relies on as it walks forward and stops at the first event not yet
 * due. FormatLine is the shared writer for Serialize and the recorder, so Load can read a
 * recording back.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/storage/AtomicFile.h"

namespace tt {

namespace {

// The words are views into `line`, so they last only as long as the text behind it. Counting '\r'
// as a blank lets files with CRLF line ends parse the same, and a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Takes the word only if strtod consumes it whole: "1.5x" fails on the leftover x, "1e999" on the
// range error in errno, and "inf" or "nan" on isfinite. strtod needs a terminated string, which a
// view does not promise, hence the copy.
bool ToNumber(std::string_view word, double& out) {
    std::string s(word);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && errno == 0 && std::isfinite(out);
}

constexpr double kSwipeStep = 1.0 / 60.0;

}  // namespace

Result<InputScript> InputScript::Parse(std::string_view text, std::string_view source) {
    InputScript script;
    int lineNo = 0;
    double lastTime = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) continue;
        std::string error;
        // Leaves the message in `error` as well as returning it, because the `numbers` lambda can
        // only return false and its callers then build the Error from `error`.
        auto fail = [&](const std::string& why) {
            error = std::string(source) + ":" + std::to_string(lineNo) + ": " + why;
            return Error{error};
        };
        double t = 0;
        if (!ToNumber(w[0], t))
            return fail("expected a time in seconds, found \"" + std::string(w[0]) + "\"");
        if (t < 0) return fail("time must not be negative");
        if (t < lastTime)
            return fail("time goes backwards (previous event at " + std::to_string(lastTime) + ")");
        if (w.size() < 2) return fail("missing event after the time");
        std::string_view verb = w[1];
        auto numbers = [&](size_t count, size_t optional, std::vector<double>& v) -> bool {
            size_t have = w.size() - 2;
            if (have < count || have > count + optional) {
                fail("\"" + std::string(verb) + "\" takes " + std::to_string(count) +
                     (optional ? " or " + std::to_string(count + optional) : std::string()) + " numbers");
                return false;
            }
            for (size_t k = 2; k < w.size(); ++k) {
                double d = 0;
                if (!ToNumber(w[k], d)) {
                    fail("expected a number, found \"" + std::string(w[k]) + "\"");
                    return false;
                }
                v.push_back(d);
            }
            return true;
        };
        auto add = [&](double at, InputEventType type, Vec2 p, Key k = Key::None) {
            script.events.push_back({at, InputEvent{type, p, k}});
        };
        std::vector<double> v;
        if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
            if (!numbers(2, 0, v)) return Error{error};
            Vec2 p(static_cast<float>(v[0]), static_cast<float>(v[1]));
            if (verb == "down") add(t, InputEventType::PointerDown, p);
            if (verb == "move") add(t, InputEventType::PointerMove, p);
            if (verb == "up") add(t, InputEventType::PointerUp, p);
            // Both events carry the same time; the stable sort below keeps the press ahead of the
            // release.
            if (verb == "tap") {
                add(t, InputEventType::PointerDown, p);
                add(t, InputEventType::PointerUp, p);
            }
        } else if (verb == "swipe") {
            if (!numbers(4, 1, v)) return Error{error};
            double duration = v.size() > 4 ? v[4] : 0.2;
            if (duration < 0) return fail("swipe duration must not be negative");
            Vec2 a(static_cast<float>(v[0]), static_cast<float>(v[1]));
            Vec2 b(static_cast<float>(v[2]), static_cast<float>(v[3]));
            add(t, InputEventType::PointerDown, a);
            // The small addition keeps a quotient such as 11.9999999999 from losing a step. With
            // duration 0.05 from x 0 to 120 there are 3 steps: moves at 1/60 s (x 40) and 2/60 s
            // (x 80), then the final move and release at 0.05 s. A duration of 0 gives no steps,
            // so the loop never divides by it.
            int steps = static_cast<int>(std::floor(duration / kSwipeStep + 1e-9));
            for (int s = 1; s < steps; ++s) {
                float f = static_cast<float>(s * kSwipeStep / duration);
                add(t + s * kSwipeStep, InputEventType::PointerMove, a + (b - a) * f);
            }
            add(t + duration, InputEventType::PointerMove, b);
            add(t + duration, InputEventType::PointerUp, b);
        } else if (verb == "keydown" || verb == "keyup" || verb == "key") {
            if (w.size() != 3) return fail("\"" + std::string(verb) + "\" takes one key name");
            auto k = KeyFromName(w[2]);
            if (!k) return fail("unknown key \"" + std::string(w[2]) + "\"");
            // A plain "key" passes both tests and so gives a press and a release at the same time.
            if (verb != "keyup") add(t, InputEventType::KeyDown, {}, *k);
            if (verb != "keydown") add(t, InputEventType::KeyUp, {}, *k);
        } else {
            return fail("unknown event \"" + std::string(verb) +
                        "\" (expected down, move, up, tap, swipe, keydown, keyup or key)");
        }
        // Only the line's own start time counts: after a swipe at 1.0 lasting 0.5 s, a line at 1.2
        // is still accepted.
        lastTime = t;
    }
    // A swipe's later events may pass the start of the next lines.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const TimedInputEvent& a, const TimedInputEvent& b) { return a.time < b.time; });
    return script;
}

Result<InputScript> InputScript::Load(const std::string& path) {
    auto bytes = storage::ReadFileBytes(path);
    if (!bytes) return Error{path + ": cannot open input script (" + bytes.ErrorMessage() + ")"};
    const auto& b = bytes.Value();
    return Parse(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), path);
}

// Nine significant digits bring a float back exactly when parsed, while times are rounded to four
// decimals: 1/60 s is written as 0.0167.
std::string InputScript::FormatLine(const TimedInputEvent& e) {
    char buf[160];
    const InputEvent& ev = e.event;
    switch (ev.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp: {
            const char* verb = ev.type == InputEventType::PointerDown ? "down"
                               : ev.type == InputEventType::PointerUp ? "up"
                                                                      : "move";
            std::snprintf(buf, sizeof buf, "%.4f %s %.9g %.9g", e.time, verb,
                          static_cast<double>(ev.position.x), static_cast<double>(ev.position.y));
            break;
        }
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            std::snprintf(buf, sizeof buf, "%.4f %s %s", e.time,
                          ev.type == InputEventType::KeyDown ? "keydown" : "keyup",
                          std::string(KeyName(ev.key)).c_str());
            break;
    }
    return buf;
}

std::string InputScript::Serialize() const {
    std::string out = "# trooptrain input\n";
    for (auto& e : events) out += FormatLine(e) + "\n";
    return out;
}

// An event recorded at 0.016667 s is stored as 0.0167; at the same frame time the limit is
// 0.017167, so it goes out in that frame rather than the next. A late call pushes several events
// at once, in order.
void InputScriptPlayer::Feed(double now) {
    // Half a millisecond of slack: recorded times are printed to 0.1 ms.
    while (next_ < script_.events.size() && script_.events[next_].time <= now + 5e-4) {
        Input::Push(script_.events[next_].event);
        ++next_;
    }
}

InputRecorder::~InputRecorder() {
    Close();
}

Status InputRecorder::Open(const std::string& path) {
    Close();
    // Mode "x" makes fopen itself fail if the file exists, so there is no gap between a check and
    // the creation.
    file_ = std::fopen(path.c_str(), "wx");
    if (!file_) {
        return Error{errno == EEXIST ? path + ": already exists; the recorder will not overwrite it"
                                     : path + ": cannot create (" + std::strerror(errno) + ")"};
    }
    std::fputs("# trooptrain input\n", file_);
    std::fflush(file_);
    return Status::Ok();
}

void InputRecorder::Write(double time, const InputEvent& e) {
    if (!file_) return;
    std::fputs((InputScript::FormatLine({time, e}) + "\n").c_str(), file_);
    std::fflush(file_);
}

// Clearing the pointer makes a second call do nothing, which Open and the destructor rely on.
void InputRecorder::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace tt
