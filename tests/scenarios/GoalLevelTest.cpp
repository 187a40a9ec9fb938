// A shipped level with a goal flag: its script drives the train past the flag, the first tail
// car stays on it in the level's goal colour and leaves the train, and the level is still won.

#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "game/crowd/Follower.h"
#include "game/crowd/FollowerTrigger.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameManager.h"
#include "platform/input/InputScript.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace tt::scenarios {
namespace {

TEST(GoalLevel, ATailCarReachesTheFlagAndLeavesTheTrain) {
    ScenarioWorld w("Level2");
    auto loaded = InputScript::Load(
        (std::filesystem::path(TT_SOURCE_DIR) / "tests/scenarios/scripts/Level2.input").string());
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    InputScript script = std::move(loaded.Value());
    ASSERT_TRUE(w.engine.scenes().LoadNow("Level2"));
    w.input->PlayScript(std::move(script));
    const Ref<GameObject> goal(Engine::Get().FindWithTag("Goal"));
    ASSERT_TRUE(goal);
    const Vec3 flag = goal->transform()->position();

    game::FollowerTrigger* arrived = nullptr;
    auto* gm = game::GameManager::sharedInstance.get();
    for (int i = 0; i < 60 * 40 && gm->gameState != game::GameState::Win; ++i) {
        w.Frames(1);
        ASSERT_NE(gm->gameState, game::GameState::Lose);
        if (arrived) continue;
        for (auto* t : FindObjectsOfType<game::FollowerTrigger>())
            if (t->isAtGoal) arrived = t;
        if (!arrived) continue;
        EXPECT_FALSE(goal);
        EXPECT_EQ(arrived->gameObject()->tag(), "Untagged");
        EXPECT_EQ(arrived->transform()->position(), flag);
        for (const auto& car : game::PlayerControllerTrain::sharedInstance->tail)
            EXPECT_NE(car.get(), arrived->gameObject()->GetComponent<game::Follower>());
        auto* body = arrived->gameObject()->GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->sharedMaterial()->color, Color(0x3F / 255.f, 0xD2 / 255.f, 0x7A / 255.f));
    }
    ASSERT_NE(arrived, nullptr) << "no tail car reached the flag";
    EXPECT_EQ(gm->gameState, game::GameState::Win);
}

}  // namespace
}  // namespace tt::scenarios
