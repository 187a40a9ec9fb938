#pragma once
// Timed input for headless runs (`--input FILE`), also what `--record FILE` writes.
//
// Format: UTF-8 text, one event a line; '#' starts a comment; blank lines are ignored.
//   <seconds> down <x> <y>        primary pointer pressed at pixel (x, y), origin bottom-left, y up
//   <seconds> move <x> <y>        pointer moved (held or not)
//   <seconds> up <x> <y>          pointer released
//   <seconds> keydown <key>       key names as in Key.h: space, escape, a … z, 0 … 9, f1 … f12
//   <seconds> keyup <key>
//   <seconds> tap <x> <y>         down, then up (the up lands one frame later)
//   <seconds> key <key>           keydown, then keyup a frame later
//   <seconds> swipe <x0> <y0> <x1> <y1> [duration]   down, moves every 1/60 s, up after duration
//                                                     (default 0.2 s)
// <seconds> is the engine's unscaled time since start; an event applies in the first frame
// whose time has reached it. Line start times must not decrease (a swipe may overlap later lines). The
// recorder writes down/move/up/keydown/ keyup lines only.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/InputEvent.h"
#include "platform/core/Result.h"
#include "platform/input/Input.h"

namespace tt {

struct TimedInputEvent {
    double time = 0;
    InputEvent event;
    bool operator==(const TimedInputEvent&) const = default;
};

struct InputScript {
    std::vector<TimedInputEvent> events;  // in time order

    /// Parses `text`; a failure reads "<source>:<line>: <reason>".
    static Result<InputScript> Parse(std::string_view text, std::string_view source);
    /// Reads and parses a regular file; a pipe, a device or a folder is refused before reading,
    /// so a wrong path never blocks the run.
    static Result<InputScript> Load(const std::string& path);
    /// One primitive line per event, in the format above.
    std::string Serialize() const;
    static std::string FormatLine(const TimedInputEvent& e);
};

/// Feeds a script's events to Input as their times come.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}
    /// Queues every event due at `now` (seconds).
    void Feed(double now);
    bool finished() const { return next_ >= script_.events.size(); }

private:
    InputScript script_;
    size_t next_ = 0;
};

/// Writes the events Input applies, line by line, to a new file.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Creates `path`; refuses when it exists or cannot be created.
    Status Open(const std::string& path);
    void Write(double time, const InputEvent& e);
    void Close();
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace tt
