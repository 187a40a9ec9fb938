// The program's arguments: every refused command line exits 2 with one short message and
// creates nothing; --until-end says by its exit status how the level ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "support/GameProgram.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Each test passes a tag of its own ("refused", "until", "once"), which keeps their folders apart.
fs::path Scratch(const std::string& tag) {
    return tt::test::FreshDir("tt-cli", tag);
}

// What one run of the program left behind: its exit status and the text it printed.
struct Outcome {
    int code;
    std::string out;
};

// The output goes through out.txt in the scratch folder and is read back as soon as the run is
// over. A later call with the same folder uses the same file, but an Outcome already returned
// keeps its own text.
Outcome Game(const std::string& args, const fs::path& scratch) {
    const fs::path out = scratch / "out.txt";
    const int status = tt::test::RunProgram(TT_GAME_BINARY, args, out);
    return {status, tt::test::ReadText(out)};
}

// The message is a fragment searched for in the output, so a row may leave out the program's name
// at the front or the tail of the line.
struct RefusedCase {
    const char* args;
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedCase. Without it a failing case would be shown as raw bytes instead of its arguments.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.args;
}

// Numbers are tried on both sides of their range: -1 is below it, 3000000000 is above 2147483647,
// and nan is no number of seconds. "600x800@1" and "x.png" are acceptable values, refused here
// only because the test adds --headless, while "100x800@1" has the right shape and still gets the
// format message.
const RefusedCase kRefused[] = {
    {"--level ../../x",
     "trooptrain: --level: must be a scene name of letters, digits, _ and - (up to 64), not "
     "\"../../x\""},
    {"--level /etc/passwd", "--level: must be a scene name"},
    {"--level NoSuchLevel", "trooptrain: no level \"NoSuchLevel\" (no file "},
    {"--seed -1", "trooptrain: --seed: must be an integer from 0 to 18446744073709551615"},
    {"--seed 99999999999999999999999",
     "trooptrain: --seed: must be an integer from 0 to 18446744073709551615"},
    {"--seed 12x", "--seed: must be an integer from 0 to 18446744073709551615"},
    {"--frames -1", "trooptrain: --frames: must be an integer from 0 to 2147483647"},
    {"--frames 3000000000", "trooptrain: --frames: must be an integer from 0 to 2147483647"},
    {"--at -2 --screenshot x.png", "trooptrain: --at: must be a number of seconds from 0 to 86400"},
    {"--instant-win-at nan", "trooptrain: --instant-win-at: must be a number of seconds from 0 to 86400"},
    {"--screenshot x.png", "trooptrain: --screenshot: needs the window; run without --headless"},
    {"--resize-to 600x800@1", "trooptrain: --resize-to: needs the window; run without --headless"},
    {"--resize-to 600x800", "--resize-to: expected WIDTHxHEIGHT@SECONDS"},
    {"--resize-to 100x800@1", "--resize-to: expected WIDTHxHEIGHT@SECONDS"},
    {"--input no-such-script.txt", "no-such-script.txt: cannot open input script"},
    {"--no-such-flag", "The following argument was not expected: --no-such-flag"},
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, ExitsTwoWithOneMessageAndCreatesNothing) {
    const fs::path scratch = Scratch("refused");
    // Only the path is made here, not the folder, so if it exists after the run the program
    // created it.
    const fs::path data = scratch / "data";
    // Headless, so that the window's absence is never the reason.
    const Outcome r = Game("--headless --data-dir " + data.string() + " " + GetParam().args, scratch);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
    // Three line ends leave room for a short message and a hint, but not for a full list of
    // options.
    EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
    EXPECT_FALSE(fs::exists(data)) << "the data folder was created before the arguments were checked";
    fs::remove_all(scratch);
}

// GoogleTest names the cases by their index in the table, so inserting a row in the middle renames
// every case after it.
INSTANTIATE_TEST_SUITE_P(Arguments, RefusedCommandLine, ::testing::ValuesIn(kRefused));

TEST(UntilEnd, ExitStatusSaysHowTheLevelEnded) {
    const fs::path scratch = Scratch("until");
    struct Case {
        const char* what;
        std::string args;
        int code;
        const char* result;
    };
    // The second case never triggers a win, so the frame limit ends the run with the level
    // undecided: status 3 instead of 0.
    const Case cases[] = {
        {"a win", "--instant-win-at 1", 0, "result: Win"},
        {"the time runs out", "--frames 120", 3, "result: MainMenu after 120 frames"},
    };
    // Counts up to name data1, then data2: each run starts from its own save, so the win of the
    // first cannot reach the second.
    int run = 0;
    for (const Case& c : cases) {
        const std::string data = (scratch / ("data" + std::to_string(++run))).string();
        const Outcome r =
            Game("--headless --until-end --level Level1 --data-dir " + data + " " + c.args, scratch);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.result), std::string::npos) << c.what << "\n" << r.out;
    }
    fs::remove_all(scratch);
}

TEST(InstantWin, FiresOncePerRunNotOncePerScene) {
    const fs::path scratch = Scratch("once");
    const fs::path data = scratch / "data";
    // R reloads the level after the win; the trigger must not fire in the new scene.
    std::ofstream(scratch / "restart.txt") << "6.0 key r\n";
    const Outcome r = Game("--headless --frames 800 --instant-win-at 1 --data-dir " + data.string() +
                               " --input " + (scratch / "restart.txt").string(),
                           scratch);
    // The checks below read files this run writes, so there is no point in going on if it failed.
    ASSERT_EQ(r.code, 0) << r.out;
    // The log holds one event per line. The comparison adds 0 or 1, so a line counts once however
    // often it mentions the name.
    std::ifstream events(data / "events.jsonl");
    int finished = 0;
    for (std::string line; std::getline(events, line);)
        finished += line.find("\"levelFinished\"") != std::string::npos;
    EXPECT_EQ(finished, 1);
    const Outcome show = Game("tools save show " + (data / "player.xr").string(), scratch);
    // The comma belongs to the search: without it a level number such as 20 would match too.
    EXPECT_NE(show.out.find("\"fakeLevelNumber\": 2,"), std::string::npos) << show.out;
    // A failed ASSERT returns before this line, which leaves the folder on disk to look into.
    fs::remove_all(scratch);
}

}  // namespace
