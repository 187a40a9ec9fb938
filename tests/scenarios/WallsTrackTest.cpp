// The wall-moves test track played from its input script: the reflector turns the train round,
// the nav-move pad jumps the head on while its soldiers walk after it and board again, a wall of
// solid pieces bursts with the head upright at track height while it rides with its leader, and the
// train reaches the final gate with every soldier back on a car, then wins.

#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "game/content/LevelFile.h"
#include "game/crowd/Follower.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TroopsHolder.h"
#include "game/flow/GameManager.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Engine.h"

namespace tt::scenarios {
namespace {

int SoldiersOnCars() {
    int n = 0;
    for (game::TroopsHolder* h : FindObjectsOfType<game::TroopsHolder>())
        if (Transform* t = h->troopsParent.get()) n += static_cast<int>(t->childCount());
    return n;
}

TEST(WallsTrack, ScriptReflectsNavMovesAndWinsWithEverySoldierAboard) {
    const std::string level = "WallsTrack";
    ScenarioWorld w(level);
    game::LevelRead read = game::ReadLevelFile(LevelsFolder() / (level + ".toml"));
    ASSERT_TRUE(read.ok()) << read.Format(level);
    Vec3 finalGate(0), reflector(0), pad(0);
    for (const game::Placement& p : read.desc.placements) {
        const std::string& kind = read.desc.entries[p.entry].kind;
        const Vec3 at = read.desc.CellPosition(p.col, p.row);
        if (kind == "final") finalGate = at;
        if (kind == "reflector") reflector = at;
        if (kind == "navmove") pad = at;
    }
    auto loaded = InputScript::Load(
        (std::filesystem::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / "WallsTrack.input")
            .string());
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    InputScript script = std::move(loaded.Value());
    ASSERT_TRUE(w.engine.scenes().LoadNow(level));
    w.input->PlayScript(std::move(script));

    auto train = [] { return game::PlayerControllerTrain::sharedInstance.get(); };
    auto near = [](Vec3 a, Vec3 b) { return math::Distance(a, b) < 0.05f; };
    bool atReflector = false, walkedBack = false, onPad = false, leftPad = false, soldiersOff = false;
    Ref<game::Follower> nearestAtReflector;
    bool reached = false;
    int aboardBeforeGate = -1;
    bool ridingAtWall = false;
    Vec3 rideForward(0);
    for (int frame = 0; frame < 60 * 30 && !reached; ++frame) {
        w.Frames(1);
        ASSERT_NE(game::GameManager::sharedInstance->gameState, game::GameState::Lose) << frame;
        game::PlayerControllerTrain* t = train();
        ASSERT_NE(t, nullptr);
        const Vec3 head = t->transform()->position();
        const double time = frame / 60.0;
        if (!atReflector && near(head, reflector)) {
            atReflector = true;
            ASSERT_GE(t->tail.size(), 2u);
            nearestAtReflector = t->tail.front();
        }
        // Before the swipe left at 5 s only the reflector can take the head back along the row.
        if (atReflector && time < 4.9 && head.x < reflector.x - 2.f * 1.5f + 0.05f) {
            walkedBack = true;
            EXPECT_EQ(t->tail.back(), nearestAtReflector) << "the tail is reversed";
        }
        if (near(head, pad)) onPad = true;
        if (onPad && !leftPad && head.z > pad.z + 1.f) {
            leftPad = true;
            EXPECT_LT(SoldiersOnCars(), t->currentArmyCount) << "the soldiers walk after the jump";
            soldiersOff = SoldiersOnCars() < t->currentArmyCount;
        }
        // Before the last swipe, which takes the train into the final gate (that releases them all).
        if (frame == 60 * 22 - 6) aboardBeforeGate = SoldiersOnCars();
        if (t->transform()->parent() != t->originalParent.get()) {
            // Its leader is a body that turns and tilts as it pushes; the head must not.
            const Vec3 forward = t->transform()->rotation() * Vec3(0, 0, 1);
            if (!ridingAtWall) rideForward = forward;
            ridingAtWall = true;
            EXPECT_NEAR(head.y, 0.f, 1e-4f) << "the head rides at track height";
            EXPECT_NEAR(glm::dot(t->transform()->rotation() * Vec3(0, 1, 0), Vec3(0, 1, 0)), 1.f, 1e-4f);
            EXPECT_NEAR(glm::dot(forward, rideForward), 1.f, 1e-4f) << "the head keeps its facing";
        }
        reached = near(head, finalGate);
    }
    EXPECT_TRUE(ridingAtWall);
    EXPECT_TRUE(atReflector);
    EXPECT_TRUE(walkedBack);
    EXPECT_TRUE(onPad) << "the slide up ends on the pad";
    EXPECT_TRUE(soldiersOff);
    ASSERT_TRUE(reached);
    EXPECT_EQ(aboardBeforeGate, train()->currentArmyCount) << "every soldier boarded again";
    EXPECT_EQ(train()->currentArmyCount, 22);

    auto* gm = game::GameManager::sharedInstance.get();
    for (int i = 0;
         i < 60 * 30 && gm->gameState != game::GameState::Win && gm->gameState != game::GameState::Lose; ++i)
        w.Frames(1);
    EXPECT_EQ(gm->gameState, game::GameState::Win);
}

}  // namespace
}  // namespace tt::scenarios
