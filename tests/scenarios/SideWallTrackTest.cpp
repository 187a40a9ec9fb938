// Blocks met sideways, played from the side-wall track's input script: the train stops a tile
// before each block, its end point lies beyond the block on the train's row, the soldiers break
// through going right and then left, the train jumps on each way and wins.

#include <gtest/gtest.h>

#include <vector>

#include "ScenarioWorld.h"
#include "game/content/LevelFile.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TrainWall.h"
#include "game/flow/GameManager.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Engine.h"

namespace tt::scenarios {
namespace {

// The run is only sampled inside the loop; nearly all expectations are checked afterwards, against
// the recorded stops and the furthest positions reached.
TEST(SideWallTrack, BlocksMetRightAndLeftAreBrokenThroughAndTheLevelIsWon) {
    const std::string level = "SideWallTrack";
    ScenarioWorld w(level);
    game::LevelRead read = game::ReadLevelFile(LevelsFolder() / (level + ".toml"));
    ASSERT_TRUE(read.ok()) << read.Format(level);
    // The track is expected to hold one block of each kind; with several, the last placement would
    // be the one measured against.
    Vec3 bricks(0), crates(0);
    for (const game::Placement& p : read.desc.placements) {
        const std::string& kind = read.desc.entries[p.entry].kind;
        if (kind == "destructible") bricks = read.desc.CellPosition(p.col, p.row);
        if (kind == "crashcrate") crates = read.desc.CellPosition(p.col, p.row);
    }
    const float pitch = read.desc.pitch;
    auto loaded = InputScript::Load(
        (std::filesystem::path(TT_SOURCE_DIR) / "tests" / "scenarios" / "scripts" / "SideWallTrack.input")
            .string());
    ASSERT_TRUE(loaded.IsOk()) << loaded.ErrorMessage();
    ASSERT_TRUE(w.engine.scenes().LoadNow(level));
    w.input->PlayScript(std::move(loaded.Value()));

    // A snapshot from the first frame of a stop, copied by value because the train and the wall
    // change as the run goes on.
    struct Stop {
        Vec3 head, end;
        game::MoveDirection way;
        float at;
    };
    std::vector<Stop> stops;
    bool waiting = false;
    // Both start far outside any track, so the first real sample replaces them, and a row never
    // visited fails its check.
    float farRight = -1e9f, farLeftOnTop = 1e9f;
    int armyAtFight = -1;
    auto* gm = game::GameManager::sharedInstance.get();
    for (int frame = 0;
         frame < 60 * 30 && gm->gameState != game::GameState::Win && gm->gameState != game::GameState::Lose;
         ++frame) {
        w.Frames(1);
        game::PlayerControllerTrain* t = game::PlayerControllerTrain::sharedInstance.get();
        ASSERT_NE(t, nullptr);
        const Vec3 head = t->transform()->position();
        game::TrainWall* wall = t->currentDestructableWallManager.get();
        // Both conditions are needed: a current wall alone does not mean that the train is being
        // held before it.
        const bool now = wall && t->temporaryStopSwipes;
        // Only the change from moving to waiting is recorded. A stop that lasts 40 frames
        // therefore gives one entry, taken on its first frame.
        if (now && !waiting)
            stops.push_back(
                {head, wall->EndDestination()->position(), wall->ThroughDirection(), frame / 60.f});
        waiting = now;
        // The minus one marks a fight not yet seen. The count is taken once, on the first frame in
        // the Fight state, before later frames of fighting can change it.
        if (armyAtFight < 0 && gm->gameState == game::GameState::Fight) armyAtFight = t->currentArmyCount;
        if (std::fabs(head.z - bricks.z) < 0.05f) farRight = std::max(farRight, head.x);
        // Positions on this row count only after the second stop, so an earlier pass along it
        // cannot pose as the jump to the left.
        if (std::fabs(head.z - crates.z) < 0.05f && stops.size() == 2)
            farLeftOnTop = std::min(farLeftOnTop, head.x);
    }
    // Must be fatal, since both entries are indexed below.
    ASSERT_EQ(stops.size(), 2u) << "each block stops the train once";
    const Stop& right = stops[0];
    EXPECT_EQ(right.way, game::MoveDirection::RIGHT);
    EXPECT_NEAR(math::Distance(right.head, bricks - Vec3(pitch, 0, 0)), 0.f, 0.05f) << "a tile before";
    EXPECT_NEAR(right.end.z, right.head.z, 1e-3f) << "on the train's row";
    // The end point lies 4 units past the block's centre: with the bricks at x = 10 it is at 14.
    // The left block mirrors this, so crates at 10 give 6.
    EXPECT_NEAR(right.end.x, bricks.x + 6.f - 2.f, 1e-3f);
    const Stop& left = stops[1];
    EXPECT_EQ(left.way, game::MoveDirection::LEFT);
    EXPECT_NEAR(math::Distance(left.head, crates + Vec3(pitch, 0, 0)), 0.f, 0.05f);
    EXPECT_NEAR(left.end.z, left.head.z, 1e-3f);
    EXPECT_NEAR(left.end.x, crates.x - 6.f + 2.f, 1e-3f);
    // Measured in tiles, not from the end point: at a pitch of 1.5 the head must get 7.5 units
    // past the bricks, less the tolerance, which is well beyond the 4 units of the end point.
    EXPECT_GE(farRight, bricks.x + 5 * pitch - 0.05f) << "jumped right to the end of the row";
    EXPECT_LE(farLeftOnTop, crates.x - 4 * pitch + 0.05f) << "jumped left to the end of the row";
    EXPECT_EQ(gm->gameState, game::GameState::Win);
    EXPECT_EQ(armyAtFight, 12) << "nine soldiers a block";
}

}  // namespace
}  // namespace tt::scenarios
