// A player's loop in the window, from a scripted finger: the upgrade screen of level 5, a sword
// bought, the main menu tapped through, a level played and won, and the next level opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/SaveFile.h"
#include "support/GameProgram.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const std::string& tag) {
    auto dir = fs::temp_directory_path() / ("tt-window-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int RunGame(const std::string& args, const fs::path& out) {
    return tt::test::RunProgram(TT_GAME_BINARY, args, out);
}

std::string Read(const fs::path& p) {
    return tt::test::ReadText(p);
}

std::vector<nlohmann::json> Events(const fs::path& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream f(dir / "events.jsonl");
    for (std::string line; std::getline(f, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Pixels of a 270 x 480 window (small, so that a software renderer keeps up), origin
// bottom-left. The win screen's CONTINUE is tapped until it shows; once the next level has
// opened those taps land on the upgrade cards' backdrop, which takes them without effect.
constexpr const char* kScript = R"(# level 5 opens on the upgrade screen
1.1 tap 70 80          # buy a sword (100 coins)
1.4 tap 135 30         # continue to the main menu
1.7 tap 135 82         # TAP TO PLAY
2.0 swipe 135 150 135 300 0.2   # Level1: up through the gate onto the final gate
13.0 tap 135 65        # CONTINUE, once the leaderboard has climbed
14.0 tap 135 65
15.0 tap 135 65
16.0 tap 135 65
16.8 tap 135 30        # level 6: continue past its upgrade screen
17.2 tap 135 82        # TAP TO PLAY
)";

TEST(WindowRun, UpgradeScreenMenuPlayWinAndOnToTheNextLevel) {
    const fs::path dir = FreshDir("loop");
    const fs::path out = dir / "out.txt";
    ASSERT_EQ(RunGame("--headless --frames 30 --data-dir " + dir.string(), out), 0) << Read(out);
    auto save = tt::game::LoadSave(dir / "player.xr");
    ASSERT_TRUE(save.IsOk()) << save.ErrorMessage();
    tt::game::PlayerSaveRecord record = save.Value();
    record.fakeLevelNumber = 5;
    record.money = 300;
    ASSERT_TRUE(tt::game::SaveSave(dir / "player.xr", record).IsOk());
    fs::remove(dir / "events.jsonl");
    std::ofstream(dir / "play.txt") << kScript;

    ASSERT_EQ(RunGame("--level Level1 --window 270x480 --uncapped --frames 1060 --data-dir " + dir.string() +
                          " --input " + (dir / "play.txt").string(),
                      out),
              0)
        << Read(out);

    std::vector<std::string> flow;
    for (auto& e : Events(dir))
        if (e["sdk"] == "publisher" && e["call"] != "setUp" && e["call"] != "getPlayerCohort")
            flow.push_back(e["call"].get<std::string>() + " " + e["level"].get<std::string>() +
                           (e.contains("success") ? (e["success"].get<bool>() ? " won" : " lost") : ""));
    EXPECT_EQ(flow, (std::vector<std::string>{"levelStarted 5", "levelFinished 5 won", "levelStarted 6"}))
        << Read(out);
    auto after = tt::game::LoadSave(dir / "player.xr");
    ASSERT_TRUE(after.IsOk());
    EXPECT_EQ(after.Value().fakeLevelNumber, 6);
    auto prefs = nlohmann::json::parse(Read(dir / "prefs.json"));
    EXPECT_EQ(prefs.value("WeaponLevel", 0), 1);
    EXPECT_EQ(prefs.value("AttackCost", 0), 1);
    // 300 - 100 for the sword, then the level's gems.
    EXPECT_GT(after.Value().money, 200);
    EXPECT_LT(after.Value().money, 300);
}

}  // namespace
