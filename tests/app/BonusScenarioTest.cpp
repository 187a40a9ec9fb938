// The program end to end, one cohort at a time: a bonus level played headless from its script
// through the fight and the cohort's bonus phase to a win, read back from the SDK event log and
// the save file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/SaveFile.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const std::string& tag) {
    auto dir = fs::temp_directory_path() / ("tt-bonus-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Capture(const std::string& args) {
    std::string out;
    if (FILE* p = ::popen((std::string(TT_GAME_BINARY) + " " + args + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

std::vector<nlohmann::json> Events(const fs::path& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream f(dir / "events.jsonl");
    for (std::string line; std::getline(f, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(BonusScenario, EachCohortWinsBonus1AndIsPaidItsGems) {
    std::string version = Capture("--version");
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();
    ASSERT_FALSE(version.empty());
    struct Case {
        const char* cohort;
        int gems;
    };
    // Bonus1 brings 40 soldiers past its 4 track gems; no enemy waits in the arena. What they
    // reach: the castle's top row (80) and the chest; the fourth step of the staircase (40); the
    // third crate-row milestone (30).
    const Case cases[] = {{"Control", 84}, {"ab_end_jump", 44}, {"BreakableCrates", 34}};
    const fs::path script = fs::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / "Bonus1.input";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cohort);
        const fs::path dir = FreshDir(c.cohort);
        std::ofstream(dir / "prefs.json")
            << nlohmann::json{{"PlayerCohort", c.cohort}, {"ResetCohort" + version, 0}}.dump();
        const std::string out = Capture("--headless --until-end --level Bonus1 --data-dir " + dir.string() +
                                        " --input " + script.string());
        EXPECT_NE(out.find("result: Win"), std::string::npos) << out;

        std::vector<std::string> calls;
        for (auto& e : Events(dir)) {
            const std::string call = e["call"];
            if (call == "getPlayerCohort") {
                EXPECT_EQ(e["cohort"], c.cohort);
            }
            if (call == "levelStarted") {
                EXPECT_EQ(e["level"], "1");
            }
            if (call == "levelFinished") {
                EXPECT_EQ(e["success"], true);
                EXPECT_EQ(e["level"], "1");
            }
            if (call == "designEvent") {
                EXPECT_EQ(e["name"], "Level 1:Attempts");
            }
            if (call == "levelStarted" || call == "levelFinished" || call == "designEvent")
                calls.push_back(call);
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"levelStarted", "levelFinished", "designEvent"}));

        auto save = tt::game::LoadSave(dir / "player.xr");
        ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
        EXPECT_EQ(save.Value().money, 50 + c.gems);
        EXPECT_EQ(save.Value().fakeLevelNumber, 2);
    }
}

// The catalogue plays its bonus levels at levels 15 and 25: the boot loads the next level from
// the save, and each bonus level has its own ramp.
TEST(BonusScenario, TheCatalogueOpensItsBonusLevelsAtTheirLevelNumbers) {
    struct Case {
        int level;
        int bonusIndex;
        const char* ramp;
    };
    for (const Case& c : {Case{15, 0, "Ramp 3,5"}, Case{25, 1, "Ramp 5,5"}, Case{14, 0, nullptr}}) {
        SCOPED_TRACE(c.level);
        const fs::path dir = FreshDir("catalogue-" + std::to_string(c.level));
        tt::game::PlayerSaveRecord r;
        r.money = 50;
        r.fakeLevelNumber = c.level;
        r.realBonusLevelIndex = c.bonusIndex;
        r.levelsOrder = {0, 1, 2, 3, 4, 5, 6, 7};
        r.bossLevelsOrder = {0, 1};
        r.bonusLevelsOrder = {0, 1};
        r.playerName = "Tester";
        ASSERT_TRUE(tt::game::SaveSave(dir / "player.xr", r).IsOk());
        const std::string out = Capture("--headless --frames 120 --dump-scene --data-dir " + dir.string());
        EXPECT_EQ(out.find("- Ramp ") == std::string::npos, c.ramp == nullptr);
        if (c.ramp) {
            EXPECT_NE(out.find(std::string("- ") + c.ramp), std::string::npos);
        }
    }
}

}  // namespace
