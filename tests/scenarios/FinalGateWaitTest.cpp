// Level8 parks its tail across the sweep of a rotating bar while the head stands at the final
// gate. The gate ends the run there: no soldier may die of an obstacle once the head has reached
// it (they used to, one pass of the bar after another, while the compaction walked the next
// soldier into the bar's reach).

#include <gtest/gtest.h>

#include <string>

#include "ScenarioWorld.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/units/Stickman.h"
#include "platform/input/InputScript.h"

namespace tt::scenarios {
namespace {

TEST(FinalGateWait, NoObstacleKillsTheArmyStandingAtTheGate) {
    ScenarioWorld w("final-gate-wait");
    auto loaded = InputScript::Load(std::string(TT_SOURCE_DIR) + "/tests/scenarios/scripts/Level8.input");
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    InputScript script = std::move(loaded.Value());
    ASSERT_TRUE(w.engine.scenes().LoadNow("Level8"));
    w.input->PlayScript(std::move(script));
    bool atGate = false;
    int obstacleDeathsAtGate = 0, obstacleDeathsOnTheWay = 0;
    const auto token = game::Stickman::killedInPlay.Subscribe([&](game::Stickman&, game::DeathType d) {
        if (d == game::DeathType::Obstacle) ++(atGate ? obstacleDeathsAtGate : obstacleDeathsOnTheWay);
    });
    // The bar sweeps the parked tail about 2 s after the head arrives (frame ~450); one more
    // revolution is 8 s.
    for (int f = 0; f < 1000; ++f) {
        w.Frames(1);
        auto* train = game::PlayerControllerTrain::sharedInstance.get();
        ASSERT_NE(train, nullptr);
        atGate |= train->transform()->position().x < -1.4f && train->transform()->position().z > 13.4f;
    }
    game::Stickman::killedInPlay.Unsubscribe(token);
    EXPECT_TRUE(atGate);
    EXPECT_EQ(obstacleDeathsOnTheWay, 1);  // the bar takes one soldier off the last straight
    EXPECT_EQ(obstacleDeathsAtGate, 0);
}

}  // namespace
}  // namespace tt::scenarios
