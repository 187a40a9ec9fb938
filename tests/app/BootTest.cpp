// The program end to end, headless: boot on an empty data folder, the save, the cohort, the SDK
// event log, a tap in the main menu, and the save tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CatalogueLevels.h"
#include "game/flow/SaveFile.h"
#include "support/GameProgram.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Tests pass distinct tags, so their folders stay apart under one prefix.
// InstantWinAdvancesTheSavedLevelOnce reuses its tag on both rounds and expects a new player's
// numbers each time, so it depends on the folder starting empty.
fs::path FreshDir(const std::string& tag) {
    return tt::test::FreshDir("tt-app", tag);
}

// The result is the program's exit code. The tests below expect 0 for a completed run, 1 for a
// lost level or an unreadable save given to the tools, and 2 for a command that is refused.
int RunGame(const std::string& args, const fs::path& out = {}) {
    return tt::test::RunProgram(TT_GAME_BINARY, args, out);
}

// Reads one JSON object per line, in the order logged. A missing file gives an empty vector, so a
// test that needs events has to check for them; a line that is not valid JSON throws and fails the
// test.
std::vector<nlohmann::json> Events(const fs::path& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream f(dir / "events.jsonl");
    for (std::string line; std::getline(f, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

std::string Read(const fs::path& p) {
    return tt::test::ReadText(p);
}

}  // namespace

// No input is given, so the run stays in the menu for its 120 frames and no level event may appear
// in the log.
TEST(Boot, FirstRunCreatesTheSaveAndACohortAndLogsOnlySetUp) {
    fs::path dir = FreshDir("boot");
    ASSERT_EQ(RunGame("--headless --frames 120 --data-dir " + dir.string()), 0);
    auto save = tt::game::LoadSave(dir / "player.xr");
    ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
    EXPECT_EQ(save.Value().fakeLevelNumber, 1);
    EXPECT_EQ(save.Value().money, 50);
    auto prefs = nlohmann::json::parse(Read(dir / "prefs.json"));
    // Falls back to an empty string when the key is missing, which matches none of the three
    // accepted cohorts and so fails the check below.
    std::string cohort = prefs.value("PlayerCohort", "");
    EXPECT_TRUE(cohort == "Control" || cohort == "ab_end_jump" || cohort == "BreakableCrates") << cohort;
    for (auto& e : Events(dir)) {
        std::string call = e["call"];
        EXPECT_TRUE(call == "setUp" || call == "setActive" || call == "getPlayerCohort") << e.dump();
    }
}

TEST(Boot, TapInTheMainMenuStartsTheLevel) {
    fs::path dir = FreshDir("tap");
    std::ofstream(dir / "tap.txt") << "# the TAP TO PLAY button\n2.0 tap 270 155\n";
    ASSERT_EQ(RunGame("--headless --frames 180 --data-dir " + dir.string() + " --input " +
                      (dir / "tap.txt").string()),
              0);
    auto events = Events(dir);
    // Stops the test here on an empty log, since back() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    // Checking the last event also shows that nothing else was logged after the level began.
    EXPECT_EQ(events.back()["call"], "levelStarted");
    EXPECT_EQ(events.back()["level"], "1");
}

TEST(Boot, InstantWinAdvancesTheSavedLevelOnce) {
    // 0.1 s is before the level scene exists: the win waits for the level to start.
    for (const char* at : {"0.1", "2"}) {
        SCOPED_TRACE(at);
        fs::path dir = FreshDir("win");
        ASSERT_EQ(RunGame("--headless --frames 240 --instant-win-at " + std::string(at) + " --data-dir " +
                          dir.string()),
                  0);
        auto save = tt::game::LoadSave(dir / "player.xr");
        ASSERT_TRUE(save.IsOk());
        // Exactly 2: the frames left after the win would reveal a second advance as a higher
        // number.
        EXPECT_EQ(save.Value().fakeLevelNumber, 2);
        // The 50 coins of a new save plus 5 for the win; a reward paid twice would show here too.
        EXPECT_EQ(save.Value().money, 55);
    }
}

TEST(Boot, BadInputIsRefusedWithAMessageAndTheSaveIsKept) {
    fs::path dir = FreshDir("bad");
    std::ofstream(dir / "player.xr") << "garbage";
    std::ofstream(dir / "bad.txt") << "1.0 jump 1 2\n";
    fs::path out = dir / "out.txt";
    // Both the script and the save are bad, and the script has to be refused first: exit code 2
    // comes with the save's bytes still in place.
    EXPECT_EQ(RunGame("--headless --frames 10 --data-dir " + dir.string() + " --input " +
                          (dir / "bad.txt").string(),
                      out),
              2);
    EXPECT_NE(Read(out).find("bad.txt:1:"), std::string::npos) << Read(out);
    EXPECT_EQ(Read(dir / "player.xr"), "garbage");  // nothing ran, nothing was touched
    EXPECT_EQ(RunGame("--headless --level NoSuchLevel --data-dir " + dir.string(), out), 2);
    EXPECT_NE(Read(out).find("no level \"NoSuchLevel\""), std::string::npos) << Read(out);
    EXPECT_EQ(RunGame("--frames -3"), 2);
    EXPECT_EQ(RunGame("--no-such-flag"), 2);
}

TEST(Tools, SaveShowPrintsTheRecordOrWhyNot) {
    fs::path dir = FreshDir("show");
    fs::path out = dir / "out.txt";
    ASSERT_EQ(RunGame("tools save show " + (fs::path(TT_FIXTURES_DIR) / "save/new-player.xr").string(), out),
              0);
    // The captured output has to be the JSON record and nothing else, or parse throws.
    auto j = nlohmann::json::parse(Read(out));
    EXPECT_EQ(j["money"], 50);
    EXPECT_EQ(j["playerName"], "YOU");
    EXPECT_EQ(j["levelsOrder"].size(), 12u);
    std::ofstream(dir / "cut.xr") << "\x00\x01";
    EXPECT_EQ(RunGame("tools save show " + (dir / "cut.xr").string(), out), 1);
    // rfind with position 0 can match only at the very start, so this asks that the message begins
    // with the file's path.
    EXPECT_EQ(Read(out).rfind((dir / "cut.xr").string() + ": ", 0), 0u) << Read(out);
}

TEST(Determinism, SameSeedAndInputGiveTheSameRun) {
    fs::path dir = FreshDir("det");
    std::ofstream(dir / "play.txt")
        << "1.0 tap 270 155\n2.0 swipe 270 300 270 600 0.2\n3.5 swipe 270 500 450 500 0.2\n"
           "5.0 swipe 270 600 270 300 0.2\n";
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own data folder; with a shared one the second would start from the
        // save and prefs the first left behind.
        fs::path data = dir / ("data" + std::to_string(i));
        fs::create_directories(data);
        fs::path out = dir / ("dump" + std::to_string(i) + ".txt");
        ASSERT_EQ(RunGame("--headless --seed 7 --frames 420 --dump-scene --data-dir " + data.string() +
                              " --input " + (dir / "play.txt").string(),
                          out),
                  0);
        dumps[i] = Read(out);
    }
    // Two empty or cut-off dumps would also be equal, so a minimum size is required before the
    // comparison means anything.
    EXPECT_GT(dumps[0].size(), 1000u);
    EXPECT_EQ(dumps[0], dumps[1]);
}

// Each shipped level's script, played twice from a new save with the same seed, leaves the same
// event log and the same save, byte for byte.
class ShippedReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedReplay, SameSeedAndScriptGiveTheSameEventsAndSave) {
    const std::string level = GetParam();
    const fs::path script = fs::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / (level + ".input");
    const fs::path dir = FreshDir("replay-" + level);
    std::string events[2], saves[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path data = dir / ("data" + std::to_string(i));
        fs::create_directories(data);
        const fs::path out = dir / ("out" + std::to_string(i) + ".txt");
        // Exit code 0 also demands a win, because a lost level ends with 1 (see EndOfLevel below).
        ASSERT_EQ(RunGame("--headless --until-end --seed 7 --level " + level + " --data-dir " +
                              data.string() + " --input " + script.string(),
                          out),
                  0)
            << Read(out);
        events[i] = Read(data / "events.jsonl");
        saves[i] = Read(data / "player.xr");
    }
    // Guards the comparisons below: two runs that never reached the end of the level could match
    // as well.
    EXPECT_NE(events[0].find("\"levelFinished\""), std::string::npos) << events[0];
    EXPECT_FALSE(saves[0].empty());
    EXPECT_EQ(events[0], events[1]);
    // Compared inside EXPECT_TRUE so that a failure prints the level's name and not the raw bytes
    // of both saves.
    EXPECT_TRUE(saves[0] == saves[1]) << level << ": the two saves differ";
}

// Makes one test per catalogue level, so a level added there needs a script named after it, such
// as Level1.input for Level1.
INSTANTIATE_TEST_SUITE_P(Determinism, ShippedReplay, ::testing::ValuesIn(tt::test::CatalogueLevels()));

TEST(EndOfLevel, AScriptPlaysTheLevelToItsResultWithItsEventsAndSave) {
    struct Case {
        const char* name;
        const char* level;
        const char* script;
        const char* result;
        bool success;
        // The stored attempt counter after the run: still 1 after a win, 2 after a loss, ready for
        // the next try.
        int attempts;
        // The level number in the save afterwards. Playing Level5 through --level does not move
        // it: the loss leaves the new save at 1.
        int levelAfter;
        int exitCode;
    };
    const Case cases[] = {
        {"won by play", "Level1", "Level1.input", "result: Win", true, 1, 2, 0},
        {"lost in the fight", "Level5", "Level5-lose.input", "result: Lose", false, 2, 1, 1},
    };
    const fs::path scripts = fs::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = FreshDir(std::string("end-") + c.level);
        fs::path out = dir / "out.txt";
        ASSERT_EQ(RunGame(std::string("--headless --until-end --level ") + c.level + " --data-dir " +
                              dir.string() + " --input " + (scripts / c.script).string(),
                          out),
                  c.exitCode);
        EXPECT_NE(Read(out).find(c.result), std::string::npos) << Read(out);
        std::vector<nlohmann::json> finished;
        int attemptEvents = 0;
        for (auto& e : Events(dir)) {
            if (e["call"] == "levelFinished") finished.push_back(e);
            // The name carries the save's level number, not the scene's, so it would read "Level
            // 1" for Level5 too.
            if (e["call"] == "designEvent" && e["name"] == "Level 1:Attempts") ++attemptEvents;
        }
        // Has to stop the test on failure, since finished[0] is read next; it also rules out a
        // result reported twice.
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0]["success"], c.success);
        if (!c.success) {
            EXPECT_EQ(finished[0]["properties"]["Reason"], "Fight");
        }
        // The attempts event is sent on a win only; a loss just raises the counter in the prefs.
        EXPECT_EQ(attemptEvents, c.success ? 1 : 0);
        auto prefs = nlohmann::json::parse(Read(dir / "prefs.json"));
        // A missing key counts as 1, the value expected when no attempt has been lost.
        EXPECT_EQ(prefs.value("LevelAttempts", 1), c.attempts);
        auto save = tt::game::LoadSave(dir / "player.xr");
        ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
        EXPECT_EQ(save.Value().fakeLevelNumber, c.levelAfter);
        // A win pays its gems into the coins; a loss leaves them.
        if (c.success) {
            EXPECT_GT(save.Value().money, 50);
        } else {
            EXPECT_EQ(save.Value().money, 50);
        }
    }
}

TEST(FrameStats, OneLinePerFrameAndASummaryThatMatchesThem) {
    fs::path dir = FreshDir("frame-stats");
    const fs::path stats = dir / "frames.txt", out = dir / "out.txt";
    ASSERT_EQ(
        RunGame("--headless --frames 7 --data-dir " + dir.string() + " --frame-stats " + stats.string(), out),
        0);
    std::istringstream lines(Read(stats));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "# frame update_ms render_ms total_ms");
    std::vector<double> totals;
    // Frames are numbered from 1, and the header line has already been consumed above.
    for (int n = 1; std::getline(lines, line); ++n) {
        std::istringstream f(line);
        int frame = 0;
        double update = -1, render = -1, total = -1;
        ASSERT_TRUE(f >> frame >> update >> render >> total) << line;
        EXPECT_EQ(frame, n);
        EXPECT_GE(update, 0);
        EXPECT_GE(render, 0);
        // The columns are read back from printed text, so the sum can match only to within
        // rounding.
        EXPECT_NEAR(update + render, total, 2e-4) << line;
        totals.push_back(total);
    }
    // Has to hold before the code below, which divides by 7 and indexes up to sorted[6].
    ASSERT_EQ(totals.size(), 7u);
    // Nearest rank of 7 frames: P50 is the 4th smallest, P90 and P99 the largest.
    std::vector<double> sorted = totals;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0;
    for (double t : totals) mean += t / 7;
    const std::string printed = Read(out);
    // The summary line gives the update figures first; searching for the total's own label keeps
    // sscanf from reading those instead.
    const size_t at = printed.find("; total mean ");
    ASSERT_NE(printed.find("frame stats: 7 frames (ms): update mean "), std::string::npos) << printed;
    ASSERT_NE(at, std::string::npos) << printed;
    double pMean = 0, p50 = 0, p90 = 0, p99 = 0;
    ASSERT_EQ(std::sscanf(printed.c_str() + at, "; total mean %lf P50 %lf P90 %lf P99 %lf", &pMean, &p50,
                          &p90, &p99),
              4)
        << printed;
    EXPECT_NEAR(pMean, mean, 2e-3);
    // The rank is the percentile times 7, rounded up: 0.5 gives 3.5, so 4, index 3; 0.9 gives 6.3
    // and 0.99 gives 6.93, so both are 7, index 6.
    EXPECT_NEAR(p50, sorted[3], 2e-3);
    EXPECT_NEAR(p90, sorted[6], 2e-3);
    EXPECT_NEAR(p99, sorted[6], 2e-3);

    // An existing file is kept as it is and the run refused.
    const std::string before = Read(stats);
    // Asks for 3 frames instead of 7, so a file that was written again would differ from the copy
    // in `before`.
    EXPECT_EQ(
        RunGame("--headless --frames 3 --data-dir " + dir.string() + " --frame-stats " + stats.string(), out),
        2);
    EXPECT_NE(Read(out).find(stats.string() + ": already exists; --frame-stats will not overwrite it"),
              std::string::npos);
    EXPECT_EQ(Read(stats), before);
}
