// The single-unit crowd controller: straight runs to the next wall, and copies of every soldier
// at a multiplier.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/units/PlayerController.h"
#include "platform/core/Log.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// Four soldiers under one parent at the origin, and a wall piece 6 units to the right (+x).
struct CrowdWorld {
    // A wall must exist before any Move, because the controller looks for one through wallMask.
    // The frame at the end runs Start, which needs armyParent, the prefab and the speeds already
    // set, so the fields are filled before it.
    explicit CrowdWorld(int soldiers = 4) {
        GameObject* root = GameObject::Create("Crowd");
        GameObject* army = GameObject::Create("Army", root->transform());
        pc = root->AddComponent<PlayerController>();
        pc->armyParent = army->transform();
        pc->stickmanPrefab = w.soldierTemplate;
        pc->wallMask = LayerMask::Of(w.layers.wall);
        pc->moveSpeed = 6.f;
        pc->armoEaseDelayFactor = 1.f;  // a stagger of a tenth of a second at most
        for (int i = 0; i < soldiers; ++i)
            Instantiate(*w.soldierTemplate, Vec3(0.2f * static_cast<float>(i), 0, 0), Quat(1, 0, 0, 0),
                        army->transform());
        GameObject* wall = GameObject::Create("Wall");
        wall->layer = w.layers.wall;
        wall->transform()->SetPosition(Vec3(6, 0, 0));
        // The box is centred at x = 6 and is 1.5 wide, so its near face is at 5.25. The tests
        // expect a move to the right to end at x = 5, one unit short of the centre and not of the
        // face.
        wall->AddComponent<BoxCollider>()->SetSize(Vec3(1.5f, 1.f, 1.5f));
        w.Frame();  // Start: the crowd takes its place
    }
    // Reads the army's direct children afresh on each call and skips the dead. Copies of a
    // multiplication are missing from the result until they have joined the army.
    std::vector<Stickman*> Soldiers() const {
        std::vector<Stickman*> out;
        for (Transform* t : pc->armyParent->children())
            if (auto* s = t->gameObject()->GetComponent<Stickman>(); s && !s->isDead) out.push_back(s);
        return out;
    }
    std::vector<Vec3> Positions() const {
        std::vector<Vec3> out;
        for (Stickman* s : Soldiers()) out.push_back(s->transform()->position());
        return out;
    }
    // Both flags are needed: a multiplication can start during a run, and a wait on one flag alone
    // could end while the other action is still going.
    bool Idle() const { return !pc->isMoving && !pc->isMultiplying; }

    ArmyWorld w;
    PlayerController* pc = nullptr;
};

// A failed move still records its direction but must set nothing in motion. The positions are
// compared exactly, so the smallest drift in the 30 frames fails the test.
TEST(PlayerControllerMove, TowardNoWallLogsAndChangesNothing) {
    CrowdWorld c;
    const std::vector<Vec3> before = c.Positions();
    LogCapture log;
    c.pc->Move("UP");
    EXPECT_TRUE(log.Contains("Did not Hit"));
    EXPECT_EQ(c.pc->myCurrentDirection, MoveDirection::UP);
    EXPECT_FALSE(c.pc->isMoving);
    c.w.Frames(30);
    EXPECT_EQ(c.pc->currentPosition, Vec3(0));
    EXPECT_EQ(c.Positions(), before);
}

TEST(PlayerControllerMove, FansOutThenEverySoldierRunsToOneUnitShortOfTheWall) {
    CrowdWorld c;
    // The wait leaves a gap between the end of the fan-out and the start of the run. Without it
    // the sample taken six frames later could catch soldiers already under way.
    c.pc->waitBeforeRunning = 0.2f;
    c.pc->Move("RIGHT");
    EXPECT_TRUE(c.pc->isMoving);
    EXPECT_EQ(c.pc->currentPosition, Vec3(5, 0, 0));
    c.w.Frames(6);  // the fan-out (0.05 s) is over, the run has not begun
    const std::vector<Vec3> fanned = c.Positions();
    for (size_t k = 0; k < fanned.size(); ++k) {
        // Four soldiers share the circle, 360 / 4 = 90 degrees apart, at radius 0.75: soldier 0 is
        // at (0.75, 0), soldier 1 at (0, 0.75), soldier 2 at (-0.75, 0) in x and z.
        const float theta = 90.f * static_cast<float>(k) * math::kDeg2Rad;
        EXPECT_NEAR(fanned[k].x, 0.75f * std::cos(theta), 1e-4f) << k;
        EXPECT_NEAR(fanned[k].z, 0.75f * std::sin(theta), 1e-4f) << k;
    }
    ASSERT_TRUE(c.w.RunUntil([&] { return c.Idle(); }, 120));
    // Five units at a moveSpeed of 6 take 5 / 6, about 0.83 s. The 0.2 s of waitBeforeRunning is
    // not part of moveDuration.
    EXPECT_NEAR(c.pc->moveDuration, 5.f / 6.f, 1e-5f);
    for (const Vec3& p : c.Positions()) EXPECT_NEAR(math::Distance(p, Vec3(5, 0, 0)), 0.f, 1e-4f);
    // A run must use up the target it was given. One left behind would be at the front of the
    // queue when the soldier is next told to run.
    for (Stickman* s : c.Soldiers()) EXPECT_TRUE(s->GetTargetPositions().empty());
}

// A move is refused while either flag is set. Both cases compare with the values saved just before
// the second call, then check again once the crowd is idle, so a move that was only postponed
// would fail too.
TEST(PlayerControllerMove, ASecondMoveDuringARunOrAMultiplicationIsIgnored) {
    for (bool duringMultiplication : {false, true}) {
        SCOPED_TRACE(duringMultiplication ? "during a multiplication" : "during a run");
        CrowdWorld c;
        if (duringMultiplication)
            c.pc->MultiplyByValue(2);
        else
            c.pc->Move("RIGHT");
        const Vec3 position = c.pc->currentPosition;
        const MoveDirection direction = c.pc->myCurrentDirection;
        LogCapture log;
        c.pc->Move("LEFT");
        EXPECT_EQ(c.pc->currentPosition, position);
        EXPECT_EQ(c.pc->myCurrentDirection, direction);
        // No wall stands to the left, so a Move that got as far as looking for one would log this
        // line. Its absence shows that the call is turned away earlier.
        EXPECT_FALSE(log.Contains("Did not Hit"));
        ASSERT_TRUE(c.w.RunUntil([&] { return c.Idle(); }, 120));
        EXPECT_EQ(c.pc->currentPosition, position);
    }
}

TEST(PlayerControllerMove, ASoldierLostOnTheWayDoesNotHoldUpTheNextMove) {
    CrowdWorld c;
    c.pc->Move("RIGHT");
    c.w.Frames(4);
    c.Soldiers().back()->Kill(DeathType::Obstacle, 1.f, false);  // the one that would end the run
    ASSERT_TRUE(c.w.RunUntil([&] { return c.Idle(); }, 120));
    // There is no wall on this side and so no run to observe. The direction is the evidence: a
    // refused move would have left it at RIGHT.
    c.pc->Move("LEFT");
    EXPECT_EQ(c.pc->myCurrentDirection, MoveDirection::LEFT);
}

TEST(PlayerControllerMultiply, ThreeTimesFourSoldiersMakesEightCopiesTwoSourcesAFrame) {
    CrowdWorld c;
    int spawned = 0;
    // Subscribed before the call because the first batch of copies is spawned inside
    // MultiplyByValue itself, not in a later frame.
    c.pc->copySpawned.Subscribe([&](Stickman&) { ++spawned; });
    c.pc->MultiplyByValue(3);
    EXPECT_TRUE(c.pc->isMultiplying);
    EXPECT_EQ(spawned, 4);  // bulk = 8 / 3 = 2 source soldiers, then a frame
    c.w.Frame();
    // Each source yields 3 - 1 = 2 copies. Two sources gave 4 in the call, and the other two bring
    // the total to 8 after one frame.
    EXPECT_EQ(spawned, 8);
    c.w.Frames(3);
    EXPECT_EQ(spawned, 8);
    // Copies stand apart until every run is over, then join the army.
    ASSERT_TRUE(c.w.RunUntil([&] { return c.pc->armyParent->childCount() == 12; }, 60));
    EXPECT_TRUE(c.Idle());
}

TEST(PlayerControllerMultiply, CopiesFollowTheirSourceOrGatherAtTheCrowdBeforeAnyMove) {
    {
        SCOPED_TRACE("before any move");
        CrowdWorld c(2);
        c.pc->MultiplyByValue(2);
        // No move has set a duration yet, so it is still zero and the copies need almost no time
        // to arrive, which is why 10 frames are enough below.
        EXPECT_EQ(c.pc->moveDuration, 0.f);
        ASSERT_TRUE(c.w.RunUntil([&] { return c.Idle() && c.Soldiers().size() == 4; }, 10));
        // The copies join after the two originals, so they are children 2 and 3. They gather at
        // the crowd's current position, still the origin.
        for (size_t k = 2; k < 4; ++k) EXPECT_EQ(c.Soldiers()[k]->transform()->position(), Vec3(0));
    }
    {
        SCOPED_TRACE("during a run");
        CrowdWorld c(2);
        c.pc->Move("RIGHT");
        c.w.Frames(6);
        // Unlike a second Move, a multiplication is accepted during a run. The copies must end at
        // the same point as their sources.
        c.pc->MultiplyByValue(2);
        ASSERT_TRUE(c.w.RunUntil([&] { return c.Idle() && c.Soldiers().size() == 4; }, 120));
        for (const Vec3& p : c.Positions()) EXPECT_NEAR(math::Distance(p, Vec3(5, 0, 0)), 0.f, 1e-4f);
    }
}

TEST(PlayerControllerMultiply, ValuesThatMakeNoCopiesLeaveTheCrowdFree) {
    // A value of 1 gives 4 * (1 - 1) = 0 copies, and lower values cannot give any. With no copy to
    // finish, isMultiplying must not stay set, or every later Move would be refused.
    for (int value : {1, 0, -2}) {
        SCOPED_TRACE(value);
        CrowdWorld c;
        c.pc->MultiplyByValue(value);
        c.w.Frames(2);
        EXPECT_TRUE(c.Idle());
        EXPECT_EQ(c.Soldiers().size(), 4u);
        c.pc->Move("RIGHT");
        EXPECT_TRUE(c.pc->isMoving);
    }
}

}  // namespace
}  // namespace tt::game::testing
