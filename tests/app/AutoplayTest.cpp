// `--headless --autoplay N` end to end: the levels of the save played with the solver's plans,
// one row a level, the save advanced as in play, the shop used when coins allow, and the runs
// that must not count as a success.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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
    std::string scene, type, cohort, result;
};

/// The table's rows (lines that start with a level number).
std::vector<Row> Rows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Row r;
        if (fields >> r.level >> r.scene >> r.type >> r.cohort >> r.result) rows.push_back(r);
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
        EXPECT_EQ(rows[i].scene, "Level" + std::to_string(i + 1));
        EXPECT_EQ(rows[i].type, "NORMAL");
        EXPECT_EQ(rows[i].result, "Win");
        EXPECT_EQ(rows[i].cohort, rows[0].cohort);
    }
    EXPECT_NE(Read(out).find("levels: 3, won: 3, wall time: "), std::string::npos) << Read(out);
    auto save = tt::game::LoadSave(data / "player.xr");
    ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
    EXPECT_EQ(save.Value().fakeLevelNumber, 4);
    EXPECT_GT(save.Value().money, 50);
    EXPECT_EQ(FinishedWins(data), 3);

    // The same save goes on from level 4; with coins to spend, level 5 opens on the shop and the
    // autoplay buys gear there before it plays.
    tt::game::PlayerSaveRecord record = save.Value();
    record.money = 1000;
    ASSERT_TRUE(tt::game::SaveSave(data / "player.xr", record).IsOk());
    ASSERT_EQ(Program("--headless --autoplay 2 --data-dir " + data.string(), out), 0) << Read(out);
    rows = Rows(Read(out));
    ASSERT_EQ(rows.size(), 2u) << Read(out);
    EXPECT_EQ(rows[0].level, 4);
    EXPECT_EQ(rows[1].level, 5);
    save = tt::game::LoadSave(data / "player.xr");
    ASSERT_TRUE(save.IsOk());
    EXPECT_EQ(save.Value().fakeLevelNumber, 6);
    EXPECT_LT(save.Value().money, 1000);  // more spent in the shop than the two levels paid
    const auto prefs = nlohmann::json::parse(Read(data / "prefs.json"));
    EXPECT_GE(prefs.value("WeaponLevel", 0), 1) << prefs.dump();
    EXPECT_GE(prefs.value("HelmetLevel", -1), 0) << prefs.dump();
    EXPECT_EQ(FinishedWins(data), 5);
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
