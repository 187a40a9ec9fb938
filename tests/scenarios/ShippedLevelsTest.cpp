// Every normal level of the catalogue: it passes the validator, and its input script, played
// headless from the main menu, brings the train's head onto the final gate's tile without losing
// and then wins the fight.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "ScenarioWorld.h"
#include "game/content/LevelFile.h"
#include "game/content/LevelKinds.h"
#include "game/content/LevelValidate.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayerData.h"
#include "platform/input/InputScript.h"
#include "support/ParamNames.h"

namespace tt::scenarios {
namespace {

std::vector<std::string> CatalogueLevels(bool boss) {
    game::LevelManager catalogue;
    std::string problems = catalogue.LoadCatalogue(LevelsFolder() / "catalogue.toml");
    std::vector<std::string> out;
    for (auto& sos : boss ? catalogue.bossLevels : catalogue.levels)
        if (sos) out.push_back(sos->sceneName);
    if (!problems.empty() || out.empty()) out.push_back("catalogue problems: " + problems);
    return out;
}

std::vector<std::string> NormalLevels() {
    return CatalogueLevels(false);
}

std::vector<std::string> PlayedLevels() {
    std::vector<std::string> out = CatalogueLevels(false);
    for (std::string& boss : CatalogueLevels(true)) out.push_back(std::move(boss));
    game::LevelManager catalogue;
    catalogue.LoadCatalogue(LevelsFolder() / "catalogue.toml");
    for (auto& sos : catalogue.bonusLevels)
        if (sos) out.push_back(sos->sceneName);
    return out;
}

std::filesystem::path ScriptOf(const std::string& level) {
    return std::filesystem::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / (level + ".input");
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST(Catalogue, HoldsAtLeastEightNormalLevelsAndPassesTheValidator) {
    const auto levels = NormalLevels();
    EXPECT_GE(levels.size(), 8u);
    std::ostringstream out, err;
    EXPECT_EQ(game::RunValidate({(LevelsFolder() / "catalogue.toml").string()}, out, err), 0) << err.str();
}

TEST(Catalogue, EveryTenthLevelIsABossLevelWithAGiant) {
    ScenarioWorld w("catalogue");
    auto* catalogue = GameObject::Create("Catalogue")->AddComponent<game::LevelManager>();
    ASSERT_EQ(catalogue->LoadCatalogue(LevelsFolder() / "catalogue.toml"), "");
    game::PlayerData progress;
    progress.CreateNewData();
    std::vector<std::string> bosses;
    for (int n = 1; n <= 20; ++n) {
        ASSERT_EQ(progress.fakeLevelNumber, n);
        const game::LevelType type = game::LevelManager::LevelTypeFor(n);
        EXPECT_EQ(type == game::LevelType::BOSS, n % 10 == 0) << "level " << n;
        const auto& list = catalogue->ListOf(type);
        ASSERT_FALSE(list.empty()) << "level " << n;
        const std::string scene = list.at(static_cast<size_t>(progress.GetCurrentLevel(type)))->sceneName;
        if (type == game::LevelType::BOSS) {
            bosses.push_back(scene);
            game::LevelRead read = game::ReadLevelFile(LevelsFolder() / (scene + ".toml"));
            ASSERT_TRUE(read.ok()) << read.Format(scene);
            EXPECT_EQ(read.desc.type, game::LevelType::BOSS) << scene;
            // The giant leads the arena's army or stands on the map.
            bool giant = false;
            if (const auto* army = read.desc.Manager("enemyarmy"))
                for (const game::FieldSetting& f : *army)
                    if (f.name == "giant") giant = std::get<bool>(f.value.value);
            for (const game::Placement& p : read.desc.placements)
                giant = giant || read.desc.entries[p.entry].kind == "giant";
            EXPECT_TRUE(giant) << scene << " has no giant";
        }
        progress.AdvanceLevel(type);
    }
    EXPECT_EQ(bosses, (std::vector<std::string>{"Boss1", "Boss2"}));
}

// Every kind a level file can place is put to use by some catalogue level, and one level is a
// gate-placement level with tiles to place the gates on.
TEST(Catalogue, UsesEveryElementKindAndHasAPlacementLevel) {
    ScenarioWorld w("kinds");
    std::map<std::string, std::vector<std::string>> usedBy;
    std::vector<std::string> placementLevels;
    for (const std::string& level : PlayedLevels()) {
        game::LevelRead read = game::ReadLevelFile(LevelsFolder() / (level + ".toml"));
        ASSERT_TRUE(read.ok()) << read.Format(level);
        const game::LevelDesc& d = read.desc;
        bool placementTiles = false;
        for (const game::Placement& p : d.placements) {
            const game::LegendEntry& e = d.entries[p.entry];
            usedBy[e.kind].push_back(level);
            for (const game::FieldSetting& f : e.fields)
                if (f.name == "isCanBePlacement" && std::get_if<bool>(&f.value.value) &&
                    std::get<bool>(f.value.value))
                    placementTiles = true;
        }
        // Water is no placement: it is a map character of a hole entry.
        for (const game::LegendEntry& e : d.entries)
            if (e.kind == "hole" && e.symbol.size() == 1)
                for (const std::string& row : d.rows)
                    if (row.find(e.symbol[0]) != std::string::npos) usedBy["hole"].push_back(level);
        if (d.mode == game::GameMode::MULTIPLIER_PLACEMENT && placementTiles)
            placementLevels.push_back(level);
    }
    std::istringstream kinds(game::ElementKindNames());
    for (std::string kind; std::getline(kinds, kind, ',');) {
        kind.erase(0, kind.find_first_not_of(' '));
        EXPECT_TRUE(usedBy.count(kind)) << "no catalogue level places a " << kind;
    }
    EXPECT_FALSE(placementLevels.empty()) << "no gate-placement level with placement tiles";
}

TEST_P(ShippedLevel, PassesTheValidator) {
    std::ostringstream out, err;
    EXPECT_EQ(game::RunValidate({(LevelsFolder() / (GetParam() + ".toml")).string()}, out, err), 0)
        << err.str();
    EXPECT_EQ(err.str(), "");
}

TEST_P(ShippedLevel, ScriptReachesTheFinalGateAndWinsTheFight) {
    const std::string level = GetParam();
    ScenarioWorld w(level);
    game::LevelRead read = game::ReadLevelFile(LevelsFolder() / (level + ".toml"));
    ASSERT_TRUE(read.ok()) << read.Format(level);
    Vec3 finalGate(0);
    for (const game::Placement& p : read.desc.placements)
        if (read.desc.entries[p.entry].kind == "final") finalGate = read.desc.CellPosition(p.col, p.row);

    auto loaded = InputScript::Load(ScriptOf(level).string());
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    InputScript script = std::move(loaded.Value());
    const double scriptEnd = script.events.empty() ? 0 : script.events.back().time;
    ASSERT_TRUE(w.engine.scenes().LoadNow(level));
    w.input->PlayScript(std::move(script));

    bool reached = false;
    int frames = 0;
    const int maxFrames = static_cast<int>((scriptEnd + 5.0) * 60.0);
    for (; frames < maxFrames && !reached; ++frames) {
        w.Frames(1);
        auto* gm = game::GameManager::sharedInstance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(gm->gameState, game::GameState::Lose) << level << " lost after " << frames << " frames";
        auto* train = game::PlayerControllerTrain::sharedInstance.get();
        ASSERT_NE(train, nullptr);
        reached = math::Distance(train->transform()->position(), finalGate) < 0.05f;
    }
    EXPECT_TRUE(reached) << level << ": the head ends at "
                         << game::PlayerControllerTrain::sharedInstance->transform()->position().x << ", "
                         << game::PlayerControllerTrain::sharedInstance->transform()->position().z
                         << " instead of the final gate at " << finalGate.x << ", " << finalGate.z;
    EXPECT_GT(game::PlayerControllerTrain::sharedInstance->currentArmyCount, 0);
    // The gates on each scripted path, worked out by hand from the level file (Level8's bar
    // sweeps one soldier off the last straight; a destructible wall of three pieces of health 1
    // costs nine soldiers, a breakable wall none). Level12 and Level15 are left out: the first
    // value of Level12's switching gate, and where Level15's soldiers board again after walking
    // from the nav-move pad, follow the random stream, which this world draws from differently
    // than the program's boot does.
    const std::map<std::string, int> expectedArmy = {
        {"Level1", 10},  {"Level2", 16},  {"Level3", 7},   {"Level4", 12}, {"Level5", 14},
        {"Level6", 18},  {"Level7", 13},  {"Level8", 37},  {"Level9", 23}, {"Level10", 30},
        {"Level11", 32}, {"Level13", 28}, {"Level14", 31}, {"Boss1", 36},  {"Boss2", 45},
        {"Boss3", 60},   {"Bonus1", 40},  {"Bonus2", 48},  {"Bonus3", 52}};
    if (auto it = expectedArmy.find(level); it != expectedArmy.end()) {
        EXPECT_EQ(game::PlayerControllerTrain::sharedInstance->currentArmyCount, it->second) << level;
    }

    // The fight and what follows it, by play alone.
    auto* gm = game::GameManager::sharedInstance.get();
    for (int i = 0;
         i < 60 * 30 && gm->gameState != game::GameState::Win && gm->gameState != game::GameState::Lose; ++i)
        w.Frames(1);
    EXPECT_EQ(gm->gameState, game::GameState::Win) << level << " ends in " << game::ToString(gm->gameState);
    if (read.desc.type == game::LevelType::BOSS) {
        EXPECT_EQ(gm->GetGiantStickman(), nullptr) << level << ": the giant survived";
    }
}

// The giant fight follows the random stream (where the smashes land, who is pushed out of reach),
// and a player's stream is not the solver's: a boss level whose scripted army beats the giant on
// one stream only is lost by players on others.
class ShippedBossLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedBossLevel, ScriptWinsTheGiantFightOnEachSeedOfATable) {
    const std::string level = GetParam();
    // 24 and 44 are streams on which Boss2's giant, at health 50 and 40, beat the scripted army.
    constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 24, 44};
    std::vector<uint64_t> lost;
    for (uint64_t seed : kSeeds) {
        ScenarioWorld w(level + "-" + std::to_string(seed), seed);
        auto loaded = InputScript::Load(ScriptOf(level).string());
        ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
        ASSERT_TRUE(w.engine.scenes().LoadNow(level));
        w.input->PlayScript(std::move(loaded.Value()));
        auto* gm = game::GameManager::sharedInstance.get();
        ASSERT_NE(gm, nullptr);
        for (int i = 0;
             i < 60 * 40 && gm->gameState != game::GameState::Win && gm->gameState != game::GameState::Lose;
             ++i)
            w.Frames(1);
        if (gm->gameState != game::GameState::Win) lost.push_back(seed);
    }
    EXPECT_TRUE(lost.empty()) << level << " is lost on " << lost.size() << " of " << std::size(kSeeds)
                              << " seeds, the first " << (lost.empty() ? 0 : lost.front());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedBossLevel, ::testing::ValuesIn(CatalogueLevels(true)));

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedLevel, ::testing::ValuesIn(PlayedLevels()), test::NameOfParam);

}  // namespace
}  // namespace tt::scenarios
