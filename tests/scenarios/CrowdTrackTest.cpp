// The crowd level played from its input script: the first swipe runs the crowd up to the top
// row through the x2 gate, the second along it through the x3 gate onto the final gate; the
// crowd then wins its fight. Flipped by `tools flip` and played with LEFT and RIGHT swapped, it
// runs the mirror image of that.

#include <gtest/gtest.h>

#include <sstream>

#include "ScenarioWorld.h"
#include "game/content/MapEditorOptimizer.h"
#include "game/crowd/CrowdArmy.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameManager.h"
#include "game/units/PlayerController.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screen.h"

namespace tt::scenarios {
namespace {

TEST(CrowdTrack, ScriptRunsTheCrowdThroughBothGatesAndWinsAsDoesItsMirror) {
    const std::string level = "CrowdTrack";
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "original");
        test::TempFolder folder("tt-crowd-flipped");
        std::filesystem::path levels = LevelsFolder();
        if (flipped) {
            std::filesystem::copy_file(LevelsFolder() / "catalogue.toml", folder / "catalogue.toml");
            std::ostringstream log, err;
            ASSERT_EQ(game::RunFlip(LevelsFolder() / (level + ".toml"), folder / (level + ".toml"), log, err),
                      0)
                << err.str();
            levels = folder.Path();
        }
        ScenarioWorld w(level, 1, levels);
        auto loaded = InputScript::Load(
            (std::filesystem::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / "CrowdTrack.input")
                .string());
        ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
        InputScript script = std::move(loaded.Value());
        if (flipped)
            for (TimedInputEvent& e : script.events)
                e.event.position.x = static_cast<float>(Screen::width) - e.event.position.x;
        ASSERT_TRUE(w.engine.scenes().LoadNow(level));
        w.input->PlayScript(std::move(script));
        auto* gm = game::GameManager::sharedInstance.get();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(game::PlayerControllerTrain::sharedInstance.get(), nullptr);

        struct Stop {
            double before;  // seconds: the swipe's run is over by then
            Vec3 position;  // one unit short of the wall piece it ran at
            game::MoveDirection direction;
            int army;
        };
        // Six soldiers; x2 on the way up, x3 along the top row.
        const float side = flipped ? -1.f : 1.f;
        const Stop stops[] = {{3.9, Vec3(0, 0, 8), game::MoveDirection::UP, 12},
                              {5.4, Vec3(side * 6.5f, 0, 7.5f),
                               flipped ? game::MoveDirection::LEFT : game::MoveDirection::RIGHT, 36}};
        int frame = 0;
        for (const Stop& s : stops) {
            for (; frame < static_cast<int>(s.before * 60) && gm->gameState != game::GameState::Fight;
                 ++frame)
                w.Frames(1);
            auto* pc = game::PlayerController::sharedInstance.get();
            auto* crowd = game::CrowdArmy::live.get();
            ASSERT_TRUE(pc && crowd);
            EXPECT_EQ(pc->currentPosition, s.position);
            EXPECT_EQ(pc->myCurrentDirection, s.direction);
            EXPECT_EQ(crowd->currentArmyCount, s.army);
        }
        for (; frame < 60 * 60 && gm->gameState != game::GameState::Win &&
               gm->gameState != game::GameState::Lose;
             ++frame)
            w.Frames(1);
        EXPECT_EQ(gm->gameState, game::GameState::Win);
    }
}

}  // namespace
}  // namespace tt::scenarios
