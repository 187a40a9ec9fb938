/*
 * Tests input scripts from text to played frames and back. Parse turns lines of text into timed
 * events, and Load does the same for a file on disk. Playing a script through an engine with
 * recording on writes a new script, and replaying that one must give the same pointer and key
 * state in each frame. The recorder must also leave existing files untouched.
 */
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "support/TempFolder.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// A failed parse is reported with the parser's own message, and an empty script comes back so that
// the caller can go on. A test that indexes the events should therefore assert their number first.
InputScript ParseOk(std::string_view text) {
    auto s = InputScript::Parse(text, "t.input");
    EXPECT_TRUE(s.IsOk()) << s.ErrorMessage();
    return s ? s.Value() : InputScript{};
}

TEST(InputScriptTest, ParsesEveryVerb) {
    InputScript s = ParseOk(
        "# comment\n"
        "\n"
        "0.5 down 10 20   # trailing comment\n"
        "0.6 move 11.5 21\n"
        "0.7 up 12 22\r\n"
        "1 keydown space\n"
        "1.1 keyup SPACE\n"
        "2 tap 100 200\n"
        "3 key t\n");
    using T = InputEventType;
    // Tap and key each expand to a press and a release with the same time, so seven script lines
    // give nine events. The "\r\n" ending and the upper-case SPACE must make no difference to the
    // result.
    std::vector<TimedInputEvent> want = {
        {0.5, {T::PointerDown, {10, 20}}}, {0.6, {T::PointerMove, {11.5f, 21}}},
        {0.7, {T::PointerUp, {12, 22}}},   {1, {T::KeyDown, {}, Key::Space}},
        {1.1, {T::KeyUp, {}, Key::Space}}, {2, {T::PointerDown, {100, 200}}},
        {2, {T::PointerUp, {100, 200}}},   {3, {T::KeyDown, {}, Key::T}},
        {3, {T::KeyUp, {}, Key::T}},
    };
    EXPECT_EQ(s.events, want);
}

TEST(InputScriptTest, SwipeExpandsToTimedMoves) {
    InputScript s = ParseOk("1 swipe 0 0 60 0 0.05\n2 down 1 1\n");
    // 0.05 s at 1/60 s steps: down, two moves, the end move, up, then the next line.
    ASSERT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[0].event.type, InputEventType::PointerDown);
    EXPECT_NEAR(s.events[1].time, 1 + 1 / 60.0, 1e-9);
    // One step is 1/60 s of a 0.05 s swipe, a third of the way, so x is 60 / 3 = 20.
    EXPECT_NEAR(s.events[1].event.position.x, 20, 1e-3);
    // The third step, 3/60 s, is the end of the swipe itself, so the end move takes its place and
    // is not added to it.
    EXPECT_NEAR(s.events[3].time, 1.05, 1e-9);
    EXPECT_EQ(s.events[3].event.position, Vec2(60, 0));
    EXPECT_EQ(s.events[4].event.type, InputEventType::PointerUp);
    EXPECT_EQ(s.events[5].time, 2);
}

TEST(InputScriptTest, BadLinesGiveLocatedErrors) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Blank lines count towards the reported line number, as the negative time after an empty
    // first line shows. The text "nan" is refused although common number parsers accept it.
    const Case cases[] = {
        {"x down 1 2", "t.input:1: expected a time in seconds, found \"x\""},
        {"\n-1 down 1 2", "t.input:2: time must not be negative"},
        {"2 down 1 2\n1 up 1 2", "t.input:2: time goes backwards (previous event at 2.000000)"},
        {"1", "t.input:1: missing event after the time"},
        {"1 down 1", "t.input:1: \"down\" takes 2 numbers"},
        {"1 down 1 2 3", "t.input:1: \"down\" takes 2 numbers"},
        {"1 move 1 y", "t.input:1: expected a number, found \"y\""},
        {"1 swipe 1 2 3", "t.input:1: \"swipe\" takes 4 or 5 numbers"},
        {"1 swipe 1 2 3 4 -1", "t.input:1: swipe duration must not be negative"},
        {"1 keydown hyper", "t.input:1: unknown key \"hyper\""},
        {"1 key", "t.input:1: \"key\" takes one key name"},
        {"1 jump",
         "t.input:1: unknown event \"jump\" (expected down, move, up, tap, swipe, keydown, keyup or key)"},
        {"1 down nan 2", "t.input:1: expected a number, found \"nan\""},
    };
    for (const Case& c : cases) {
        auto s = InputScript::Parse(c.text, "t.input");
        ASSERT_FALSE(s.IsOk()) << c.text;
        EXPECT_EQ(s.ErrorMessage(), c.error) << c.text;
    }
}

struct RecordFixture : ::testing::Test {
    test::TempFolder temp{"tt-input"};
    // Refers into temp, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    const fs::path& dir = temp.Path();
};

// Only a regular file is read: a pipe with no writer or a device would otherwise hold the run.
TEST_F(RecordFixture, LoadRefusesWhatIsNotARegularFile) {
    // A pipe made here has no writer, so an ordinary blocking open for reading would wait for one
    // and the test would hang.
    const fs::path fifo = dir / "pipe.input";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "missing.input", "No such file or directory"},
        {fifo, "not a regular file"},
        {dir, "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases) {
        auto s = InputScript::Load(c.path.string());
        ASSERT_FALSE(s.IsOk()) << c.path;
        EXPECT_EQ(s.ErrorMessage(), c.path.string() + ": cannot open input script (" + c.reason + ")");
    }
}

// Plays a script through an engine with a recorder attached and returns the per-frame pointer
// state, so a replay of the recording can be compared frame by frame.
std::vector<std::string> PlayAndRecord(const InputScript& script, const std::string& recordPath, int frames) {
    // Time is shared and outlives the engine made below. Without this the replay would not start
    // from the same time as the recorded run, and the frames could not be compared.
    Time::Reset();
    Engine engine;
    // The engine and the input system are both local, so they are destroyed on return, before the
    // caller loads the recording.
    InputSystem input(engine);
    input.PlayScript(script);
    if (!recordPath.empty()) {
        Status recording = input.Record(recordPath);
        EXPECT_TRUE(recording.IsOk()) << recording.ErrorMessage();
    }
    std::vector<std::string> trace;
    for (int f = 0; f < frames; ++f) {
        engine.Frame(1.f / 60.f);
        char buf[96];
        // A trace entry reads as pressed, held and released for button 0, then the position, then
        // whether S went down: "110 10,10 0" is a new press at 10,10.
        std::snprintf(buf, sizeof buf, "%d%d%d %g,%g %d", Input::GetMouseButtonDown(0),
                      Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                      static_cast<double>(Input::mousePosition().x),
                      static_cast<double>(Input::mousePosition().y), Input::GetKeyDown(Key::S));
        trace.push_back(buf);
    }
    return trace;
}

TEST_F(RecordFixture, RecordingReplaysFrameForFrame) {
    // The swipe runs from 0.3 to 0.55 s and the key comes at 0.4 s. This is accepted, since the
    // times of the lines are in order even though the swipe has not ended.
    InputScript script = ParseOk("0.1 tap 10 10\n0.3 swipe 100 100 100 300 0.25\n0.4 key s\n0.9 move 5 6\n");
    std::string path = (dir / "session.input").string();
    // Eighty frames last 1.33 s, enough to pass the last event at 0.9 s.
    auto original = PlayAndRecord(script, path, 80);

    auto loaded = InputScript::Load(path);
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    const InputScript& recorded = loaded.Value();
    EXPECT_EQ(recorded.events.size(), script.events.size());
    auto replay = PlayAndRecord(recorded, "", 80);
    EXPECT_EQ(replay, original);
    // The tap's release landed a frame after its press.
    EXPECT_EQ(original[5], "110 10,10 0");
    // The press shows in the sixth frame, at 6/60 = 0.1 s. The release has the same script time
    // but is seen one frame later.
    EXPECT_EQ(original[6], "001 10,10 0");
}

TEST_F(RecordFixture, RecorderRefusesToOverwrite) {
    std::string path = (dir / "taken.input").string();
    { std::ofstream(path) << "keep me\n"; }
    InputRecorder rec;
    Status opened = rec.Open(path);
    EXPECT_FALSE(opened.IsOk());
    EXPECT_EQ(opened.ErrorMessage(), path + ": already exists; the recorder will not overwrite it");
    // Reads the file back, because an error message alone would not prove that its content
    // survived.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "keep me");
    opened = rec.Open((dir / "no/such/dir.input").string());
    EXPECT_FALSE(opened.IsOk());
    EXPECT_NE(opened.ErrorMessage().find("cannot create"), std::string::npos);
    // After two failed attempts the recorder must still count as closed.
    EXPECT_FALSE(rec.isOpen());
}

}  // namespace
}  // namespace tt
