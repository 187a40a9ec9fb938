/*
 * Moves the train over small tile layouts and checks where it ends up and what state it leaves
 * behind. Tiles, walls and prefabs are set up first, then Build places the train and Begin starts
 * the level; the moves come after that. Some tests swipe, wait for the train to start and then for
 * it to settle. Others call the jump or start a movement routine directly, which lets them look at
 * the state before the first frame passes.
 */
#include <gtest/gtest.h>

#include "game/crowd/InvisibleWallManager.h"
#include "game/effects/Jellyfier.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// A plus of tiles around (2, 2): arms two tiles long in each direction.
struct Cross {
    Cross() {
        w.Strip(0, 4, 2);
        // The row at z = 2 already holds the centre tile, so the column leaves z = 2 out and does
        // not create it twice.
        for (int z : {0, 1, 3, 4}) w.Tile(2, z);
        w.Build(2, 2);
        w.Begin();
        w.Frames(3);
    }
    ArmyWorld w;
};

TEST(TrainAtWallsTest, SuddenMovementJumpsTileByTileUntilBlockedAndFreesSwipes) {
    struct Case {
        MoveDirection dir;
        Vec3 end;
    };
    for (Case c :
         {Case{MoveDirection::UP, ArmyWorld::At(2, 4)}, Case{MoveDirection::DOWN, ArmyWorld::At(2, 0)},
          Case{MoveDirection::RIGHT, ArmyWorld::At(4, 2)}, Case{MoveDirection::LEFT, ArmyWorld::At(0, 2)}}) {
        Cross x;
        // Set by hand, so that finding it false afterwards shows the jump released it. No frame
        // runs before the checks: the whole jump happens inside the call.
        x.w.train->temporaryStopSwipes = true;
        x.w.train->SuddenMovement(c.dir);
        EXPECT_NEAR(glm::distance(x.w.train->transform()->position(), c.end), 0.f, 1e-4f)
            << EnumNames<MoveDirection>::names[static_cast<int>(c.dir)];
        // Dividing a world position by the pitch gives back the tile's indices, for example (2, 4)
        // for the end of the upward jump.
        EXPECT_EQ(x.w.train->currentPointOnMap.get(),
                  x.w.TileAt(static_cast<int>(c.end.x / kPitch), static_cast<int>(c.end.z / kPitch)));
        EXPECT_FALSE(x.w.train->isMoving);
        EXPECT_FALSE(x.w.train->temporaryStopSwipes);
    }
}

TEST(TrainAtWallsTest, AJumpWithNoTileAheadStaysAndStillFreesSwipes) {
    ArmyWorld w;
    w.Strip(0, 2);
    w.Build(0, 0);
    w.Begin();
    w.train->temporaryStopSwipes = true;
    // There is no tile left of x = 0, so the jump covers no distance. It must still clear the
    // flag, as a full jump does.
    w.train->SuddenMovement(MoveDirection::LEFT);
    EXPECT_NEAR(w.train->transform()->position().x, 0.f, 1e-5f);
    EXPECT_FALSE(w.train->temporaryStopSwipes);
}

TEST(TrainAtWallsTest, TheNavMeshMoveLinesItsPathWithACorridor) {
    ArmyWorld w;
    w.Strip(0, 3);
    GameObject* walls = w.engine.CreateTemplate("Walls");
    auto* iw = walls->AddComponent<InvisibleWallManager>();
    for (auto* side : {&iw->upWall, &iw->downWall, &iw->leftWall, &iw->rightWall})
        *side = GameObject::Create("Side", walls->transform());
    w.gm->invisibleWallsPrefab = walls;
    w.Build(0, 0);
    w.Begin();
    // One pitch along x is the direction of a single step; the routine repeats it up to tile 3.
    w.train->moveVector = Vec3(kPitch, 0, 0);
    StartRoutine(*w.train, w.train->MoveOnMapByNavMesh(), "MoveOnMapByNavMesh");
    // The routine runs up to its first wait as it is started, so the train is already moving and
    // the head car empty before any frame.
    EXPECT_TRUE(w.train->isMoving);
    EXPECT_TRUE(ArmyWorld::Troops(w.headHolder).empty()) << "the soldiers left their cars";
    w.Frame();
    EXPECT_FALSE(w.train->isMoving);
    EXPECT_NEAR(w.train->transform()->position().x, 3 * kPitch, 1e-4f);
    // One piece a tile stepped onto plus one at the end, open along the path.
    const auto pieces = FindObjectsOfType<InvisibleWallManager>();
    // From tile 0 to tile 3 there are three steps, and the end piece makes four. The template is
    // not among the objects found.
    ASSERT_EQ(pieces.size(), 4u);
    for (InvisibleWallManager* p : pieces) {
        EXPECT_FALSE(p->leftWall->activeSelf());
        EXPECT_FALSE(p->rightWall->activeSelf());
        EXPECT_TRUE(p->upWall->activeSelf());
    }
}

TEST(TrainAtWallsTest, AJellyBlockTheTrainStopsAgainstWobbles) {
    ArmyWorld w;
    w.Strip(0, 2);
    GameObject* block = GameObject::Create("Block");
    block->layer = w.layers.wall;
    // The strip ends at x = 2, so the block fills the next place and the train stops right against
    // it.
    block->transform()->SetPosition(ArmyWorld::At(3, 0));
    auto* box = block->AddComponent<BoxCollider>();
    box->SetSize(Vec3(kPitch, 1.f, kPitch));
    box->SetCenter(Vec3(0, 0.4f, 0));
    block->AddComponent<MeshFilter>(primitives::Box(Vec3(kPitch, 1.f, kPitch)));
    auto* jelly = block->AddComponent<Jellyfier>();
    w.Build(0, 0);
    w.Begin();
    EXPECT_FALSE(jelly->enabled());
    w.train->Swipe(MoveDirection::RIGHT);
    // The move need not begin in the frame of the swipe, so the test waits for it first. Settling
    // straight away could accept a train that has not started yet.
    ASSERT_TRUE(w.RunUntil([&] { return w.train->isMoving; }, 10));
    ASSERT_TRUE(w.Settle());
    EXPECT_TRUE(jelly->enabled()) << "pressed by the car that stopped against it";
}

TEST(TrainAtWallsTest, TheReflectorWalksTheHeadBackAlongItsTail) {
    // Twelve soldiers at four a car fill the head and two more cars, which gives the tail of two
    // that the reversal needs.
    ArmyWorld w(ArmyOptions{.headCapacity = 4, .carCapacity = 4, .initialTroops = 12});
    w.Strip(0, 5);
    w.Build(0, 0);
    w.Begin();
    w.Frames(5);
    w.train->Swipe(MoveDirection::RIGHT);
    ASSERT_TRUE(w.RunUntil([&] { return w.train->isMoving; }, 10));
    ASSERT_TRUE(w.Settle());
    ASSERT_EQ(w.train->tail.size(), 2u);
    // Both followers and the end point are read before the routine starts, because it reverses the
    // tail and moves the cars.
    const Ref<Follower> first = w.train->tail[0], last = w.train->tail[1];
    const Vec3 end = last->lastPointOnMap->position();
    w.train->moveSpeed = 20.f;
    StartRoutine(*w.train, w.train->HitReflector(), "HitReflector");
    ASSERT_TRUE(w.RunUntil([&] { return !IsRunning(*w.train, "HitReflector"); }, 300));
    EXPECT_NEAR(glm::distance(w.train->transform()->position(), end), 0.f, 1e-4f);
    EXPECT_EQ(w.train->tail[0], last) << "the tail stays reversed";
    EXPECT_EQ(w.train->tail[1], first);
}

}  // namespace
}  // namespace tt::game::testing
