// A shipped level mirrored by `tools flip` plays the same as the original when its input script
// is mirrored too (LEFT and RIGHT swapped): same end, same army at the final gate and after.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ScenarioWorld.h"
#include "game/content/LevelFile.h"
#include "game/content/LevelValidate.h"
#include "game/content/MapEditorOptimizer.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screen.h"
#include "support/ParamNames.h"

namespace tt::scenarios {
namespace {

// Runs while gtest builds the parameter list, before a test body starts, so a broken catalogue
// cannot be asserted here. A null catalogue entry is skipped.
std::vector<std::string> PlayedLevels() {
    game::LevelManager catalogue;
    std::string problems = catalogue.LoadCatalogue(LevelsFolder() / "catalogue.toml");
    std::vector<std::string> out;
    for (auto* list : {&catalogue.levels, &catalogue.bossLevels, &catalogue.bonusLevels})
        for (auto& sos : *list)
            if (sos) out.push_back(sos->sceneName);
    // The problem text is added as if it were a level name. No level file is called that, so its
    // test fails at the flip and shows the text, where an empty list would leave nothing to run.
    if (!problems.empty() || out.empty()) out.push_back("catalogue problems: " + problems);
    return out;
}

InputScript ScriptOf(const std::string& level) {
    const auto file =
        std::filesystem::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / (level + ".input");
    auto loaded = InputScript::Load(file.string());
    EXPECT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    // A script that fails to load is recorded as a failure, and the run goes on with no events.
    return loaded ? std::move(loaded.Value()) : InputScript{};
}

// Works on its own copy, so the caller's script stays as it was. With a screen 540 wide, a swipe
// from x 100 to 300 becomes one from 440 to 240: same length, opposite direction. Times and y are
// untouched, so UP and DOWN stay as they are.
InputScript Mirrored(InputScript script) {
    for (TimedInputEvent& e : script.events)
        e.event.position.x = static_cast<float>(Screen::width) - e.event.position.x;
    return script;
}

// The defaults mark a run that stopped early. Two such runs would compare equal, which is why the
// test also demands reachedGate of both.
struct Outcome {
    bool reachedGate = false;
    int armyAtGate = -1;
    game::GameState end = game::GameState::MainMenu;
    int armyAtEnd = -1;
};

Outcome Play(const std::filesystem::path& folder, const std::string& level, InputScript script) {
    Outcome o;
    ScenarioWorld w(level, 1, folder);
    game::LevelRead read = game::ReadLevelFile(folder / (level + ".toml"));
    EXPECT_TRUE(read.ok()) << read.Format(level);
    // The gate's place comes from the level file in the given folder, so a flipped level brings
    // its own mirrored gate position. Should a level hold several final gates, the last placement
    // counts.
    Vec3 finalGate(0);
    for (const game::Placement& p : read.desc.placements)
        if (read.desc.entries[p.entry].kind == "final") finalGate = read.desc.CellPosition(p.col, p.row);
    // Must be read before the script is moved into PlayScript below.
    const double scriptEnd = script.events.empty() ? 0 : script.events.back().time;
    if (!w.engine.scenes().LoadNow(level)) return o;
    w.input->PlayScript(std::move(script));
    auto* gm = game::GameManager::sharedInstance.get();
    auto* train = game::PlayerControllerTrain::sharedInstance.get();
    if (!gm || !train) return o;
    // The train gets five seconds after the last input to arrive: a script ending at 12 s allows
    // (12 + 5) * 60 = 1020 frames.
    const int maxFrames = static_cast<int>((scriptEnd + 5.0) * 60.0);
    for (int frame = 0; frame < maxFrames && !o.reachedGate && gm->gameState != game::GameState::Lose;
         ++frame) {
        w.Frames(1);
        o.reachedGate = math::Distance(train->transform()->position(), finalGate) < 0.05f;
    }
    // Read as soon as the approach ends, before the next loop lets the fight change the count.
    o.armyAtGate = train->currentArmyCount;
    // Up to 30 more seconds for a decision. If none falls, the state reached by then is reported
    // as the end.
    for (int i = 0;
         i < 60 * 30 && gm->gameState != game::GameState::Win && gm->gameState != game::GameState::Lose; ++i)
        w.Frames(1);
    o.end = gm->gameState;
    o.armyAtEnd = train->currentArmyCount;
    return o;
}

// The navigation crowd's avoidance tries velocities in a pattern that is not mirror-symmetric.
// Where the survivors of a long fight with a giant hang on it (Boss3, where one smash more or less
// falls), they are not compared; the end and the army at the final gate still are.
bool SurvivorsCompared(const std::string& level) {
    return level != "Boss3";
}

class FlippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(FlippedLevel, ValidatesAndPlaysAsTheOriginalWithTheMirroredScript) {
    const std::string level = GetParam();
    test::TempFolder folder("tt-flipped");
    // The temporary folder stands in for the whole levels folder in Play, so it needs the
    // catalogue as well as the flipped level.
    std::filesystem::copy_file(LevelsFolder() / "catalogue.toml", folder / "catalogue.toml");
    std::ostringstream log, err;
    ASSERT_EQ(game::RunFlip(LevelsFolder() / (level + ".toml"), folder / (level + ".toml"), log, err), 0)
        << err.str();
    std::ostringstream out;
    EXPECT_EQ(game::RunValidate({(folder / (level + ".toml")).string()}, out, err), 0) << err.str();

    // Play destroys its world on return, so the two runs never share one and the managers found
    // through sharedInstance belong to the current run.
    const Outcome original = Play(LevelsFolder(), level, ScriptOf(level));
    const Outcome flipped = Play(folder.Path(), level, Mirrored(ScriptOf(level)));
    EXPECT_TRUE(original.reachedGate) << level;
    EXPECT_TRUE(flipped.reachedGate) << level;
    EXPECT_EQ(flipped.armyAtGate, original.armyAtGate) << level;
    // Only equality is asked for, so a level lost both ways passes here. Comparing names makes a
    // mismatch readable.
    EXPECT_EQ(std::string(game::ToString(flipped.end)), game::ToString(original.end)) << level;
    if (SurvivorsCompared(level)) {
        EXPECT_EQ(flipped.armyAtEnd, original.armyAtEnd) << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FlippedLevel, ::testing::ValuesIn(PlayedLevels()), test::NameOfParam);

}  // namespace
}  // namespace tt::scenarios
