// `--headless --autoplay N` end to end: the levels of the save played with the solver's plans,
// one row a level, the save advanced as in play, the shop used when coins allow, and the runs
// that must not count as a success.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Autoplay.h"
#include "CatalogueLevels.h"
#include "game/flow/SaveFile.h"
#include "support/GameProgram.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

int Program(const std::string& args, const fs::path& out) {
    return tt::test::RunProgram(TT_GAME_BINARY, args, out);
}

std::string Read(const fs::path& p) {
    return tt::test::ReadText(p);
}

struct Row {
    int level = 0;
    std::string scene, type, cohort, result, army;
    int gems = 0;
    int tries = 0;  // the last column
};

/// The table's rows (lines that start with a level number).
std::vector<Row> Rows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Row r;
        if (!(fields >> r.level >> r.scene >> r.type >> r.cohort >> r.result >> r.army >> r.gems)) continue;
        for (std::string field; fields >> field;) r.tries = std::atoi(field.c_str());
        rows.push_back(r);
    }
    return rows;
}

int FinishedWins(const fs::path& dir) {
    int n = 0;
    std::istringstream in(Read(dir / "events.jsonl"));
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["call"] == "levelFinished" && e["success"] == true) ++n;
    }
    return n;
}

}  // namespace

TEST(Autoplay, PlaysTheNextLevelsOfTheSaveAndAdvancesIt) {
    const fs::path dir = tt::test::FreshDir("tt-autoplay", "play");
    const fs::path data = dir / "data";
    const fs::path out = dir / "out.txt";

    // A new save: levels 1 to 3.
    ASSERT_EQ(Program("--headless --autoplay 3 --data-dir " + data.string(), out), 0) << Read(out);
    std::vector<Row> rows = Rows(Read(out));
    ASSERT_EQ(rows.size(), 3u) << Read(out);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].level, i + 1);
        EXPECT_EQ(rows[i].scene,
                  tt::test::CatalogueLevels()[static_cast<size_t>(i)]);  // the normal list first
        EXPECT_EQ(rows[i].type, "NORMAL");
        EXPECT_EQ(rows[i].result, "Win");
        EXPECT_EQ(rows[i].cohort, rows[0].cohort);
        EXPECT_EQ(rows[i].tries, 1);
    }
    EXPECT_NE(Read(out).find("levels: 3, won: 3, wall time: "), std::string::npos) << Read(out);
    auto save = tt::game::LoadSave(data / "player.xr");
    ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
    EXPECT_EQ(save.Value().fakeLevelNumber, 4);
    EXPECT_EQ(save.Value().money, 50 + rows[0].gems + rows[1].gems + rows[2].gems);
    EXPECT_GT(rows[0].gems, 0);
    EXPECT_EQ(FinishedWins(data), 3);
}

TEST(Autoplay, BuysGearOnTheUpgradeScreenWhileItIsAffordable) {
    // A save at level 5 (the first level that opens on the shop) with coins to spend.
    const fs::path dir = tt::test::FreshDir("tt-autoplay", "shop");
    const fs::path out = dir / "out.txt";
    ASSERT_EQ(Program("--headless --frames 5 --data-dir " + dir.string(), out), 0) << Read(out);
    auto save = tt::game::LoadSave(dir / "player.xr");
    ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
    tt::game::PlayerSaveRecord record = save.Value();
    record.fakeLevelNumber = 5;
    record.realLevelIndex = 4;
    record.money = 1000;
    ASSERT_TRUE(tt::game::SaveSave(dir / "player.xr", record).IsOk());

    ASSERT_EQ(Program("--headless --autoplay 1 --data-dir " + dir.string(), out), 0) << Read(out);
    const std::vector<Row> rows = Rows(Read(out));
    ASSERT_EQ(rows.size(), 1u) << Read(out);
    EXPECT_EQ(rows[0].level, 5);
    EXPECT_EQ(rows[0].result, "Win");
    save = tt::game::LoadSave(dir / "player.xr");
    ASSERT_TRUE(save.IsOk());
    EXPECT_EQ(save.Value().fakeLevelNumber, 6);
    // Prices rise by 50 from 100: 1000 coins buy three steps of each, 100 + 150 + 200 apiece,
    // which leaves 100, too little for a fourth; the level's gems come on top.
    const auto prefs = nlohmann::json::parse(Read(dir / "prefs.json"));
    EXPECT_EQ(prefs.value("AttackCost", 0), 3) << prefs.dump();
    EXPECT_EQ(prefs.value("DefenceCost", 0), 3) << prefs.dump();
    EXPECT_GT(rows[0].gems, 0);
    EXPECT_EQ(save.Value().money, 100 + rows[0].gems);
    EXPECT_EQ(FinishedWins(dir), 1);
}

TEST(Autoplay, AWinThatIsNotSavedIsAFailure) {
    // A save the game cannot reach is kept and play goes on without saving: the level is won but
    // the progress does not advance, and the run must not report success.
    const fs::path dir = tt::test::FreshDir("tt-autoplay", "unsaved");
    fs::create_directories(dir / "player.xr");
    const fs::path out = dir / "out.txt";
    EXPECT_EQ(Program("--headless --autoplay 2 --data-dir " + dir.string(), out), 1) << Read(out);
    const std::vector<Row> rows = Rows(Read(out));
    ASSERT_EQ(rows.size(), 1u) << Read(out);
    EXPECT_EQ(rows[0].result, "Unsaved");
    EXPECT_NE(Read(out).find("did not advance"), std::string::npos) << Read(out);
    EXPECT_NE(Read(out).find("levels: 2, won: 0"), std::string::npos) << Read(out);
    EXPECT_TRUE(fs::is_directory(dir / "player.xr"));
}

TEST(Autoplay, BadFlagsAreRefusedBeforeAnythingIsCreated) {
    const fs::path dir = tt::test::FreshDir("tt-autoplay", "flags");
    const fs::path data = dir / "data";
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--headless --autoplay 0", "--autoplay: must be a number of levels from 1 to 10000"},
        {"--headless --autoplay 10001", "--autoplay: must be a number of levels from 1 to 10000"},
        {"--headless --autoplay two", "--autoplay: must be a number of levels from 1 to 10000"},
        {"--autoplay 2", "--autoplay: needs --headless"},
        {"--headless --autoplay 2 --level Level1", "--autoplay: cannot be combined with --level"},
        {"--headless --autoplay 2 --until-end", "--autoplay: cannot be combined with --until-end"},
        {"--headless --autoplay 2 --frames 10", "--autoplay: cannot be combined with --frames"},
        {"--headless --autoplay 2 --seed -1", "--seed: must be an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path out = dir / "out.txt";
        EXPECT_EQ(Program(std::string(c.args) + " --data-dir " + data.string(), out), 2);
        EXPECT_NE(Read(out).find(c.message), std::string::npos) << Read(out);
        EXPECT_FALSE(fs::exists(data));
    }
}

// A catalogue of one level, edited to fail: a fight the army cannot win, or a file with problems.
TEST(Autoplay, ALevelNotWonStopsTheRunAndIsNotSaved) {
    const std::string level1 = Read(fs::path(TT_SOURCE_DIR) / "content" / "levels" / "Level1.toml");
    ASSERT_NE(level1.find("troops = 6"), std::string::npos);
    struct Case {
        const char* name;
        std::string text;
        const char* result;
        int tries;
        const char* message;
    };
    std::string strong = level1;
    strong.replace(strong.find("troops = 6"), 10, "troops = 60");
    const Case cases[] = {
        // A player retries a lost level: three tries, then the run stops.
        {"an enemy too strong", strong, "Lose", 3, "the solver found no win on Level1"},
        {"a file with problems", "bogus = 1\n" + level1, "NoLevel", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tt::test::TempFolder dir("tt-autoplay-fail");
        fs::create_directories(dir / "levels");
        std::ofstream(dir / "levels" / "catalogue.toml") << "normal = [\"Level1\"]\n";
        std::ofstream(dir / "levels" / "Level1.toml") << c.text;
        tt::app::AutoplayOptions options;
        options.levels = 2;
        options.dataDir = (dir / "data").string();
        options.levelsFolder = dir / "levels";
        std::ostringstream out, err;
        EXPECT_EQ(tt::app::RunAutoplay(options, out, err), 1) << out.str() << err.str();
        const std::vector<Row> rows = Rows(out.str());
        ASSERT_EQ(rows.size(), 1u) << out.str();  // the run stops at the first level not won
        EXPECT_EQ(rows[0].result, c.result);
        EXPECT_EQ(rows[0].tries, c.tries);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_NE(out.str().find("levels: 2, won: 0"), std::string::npos) << out.str();
        auto save = tt::game::LoadSave(dir / "data" / "player.xr");
        ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
        EXPECT_EQ(save.Value().fakeLevelNumber, 1);
        EXPECT_EQ(FinishedWins(dir / "data"), 0);
    }
}
