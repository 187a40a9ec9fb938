/*
 * Tests the breakable wall on its own, with troops fed to it by hand, and in the path of a moving
 * train, where a swipe sends the soldiers against it. Contacts are counted after a delay. Reaching
 * the goal bursts the wall and lets the train through, while too few soldiers send the train back
 * and reset the wall. The train tests share a corridor that is built first, then given its wall,
 * and only then started.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WallFixture.h"
#include "game/flow/CustomVcamFollow.h"
#include "platform/camera/CameraRecomposer.h"
#include "platform/core/Log.h"

namespace tt::game::testing {
namespace {

// A corridor up +z with a side tile at the start; the wall stands across cell (0, 4).
struct BreakableRun {
    explicit BreakableRun(int troops, int goal, int headCapacity = 4)
        : w(ArmyOptions{.headCapacity = headCapacity, .carCapacity = 4, .initialTroops = troops}) {
        w.NavStrip(0, 0, 0, 7);
        w.NavStrip(1, 1, 0, 0);
        w.Build();
        wall = w.Breakable(0, 4, goal);
        w.Begin();
        // Lets the army settle on its cars before a test swipes or reads a position.
        w.Frames(10);
    }
    /// Swipes up and runs until the head car's soldiers reach the wall; false if they never do.
    bool ReachWall() {
        w.train->Swipe(MoveDirection::UP);
        // The frame limit turns a train that never arrives into a failed test instead of an
        // endless loop.
        if (!w.RunUntil([&] { return wall->isTriggered; }, 300)) return false;
        // Later delays are measured from here. The contact is noticed after the frame in which it
        // happened, so those checks allow a small tolerance.
        contactTime = Time::time;
        return true;
    }
    WallWorld w;
    BreakableWall* wall = nullptr;
    float contactTime = 0.f;
};

TEST(BreakableWallTest, BuildsStretchedPiecesAcrossItsWidth) {
    struct Case {
        float width;
        int parts;
    };
    // The number of pieces is the whole part of the width, and the pieces stretch over the rest. A
    // width of 9.5 gives 9 pieces of about 1.056 on average.
    for (Case c : {Case{9.f, 9}, Case{9.5f, 9}, Case{4.5f, 4}}) {
        WallWorld w;
        BreakableWall* wall = w.Breakable(0, 0, 10, c.width);
        w.Frame();
        ASSERT_EQ(wall->m_NbrPart, c.parts) << c.width;
        ASSERT_EQ(wall->m_WallPartList.size(), static_cast<size_t>(c.parts));
        // An unbroken chain from the left end to the right end of the wall.
        float reach = -c.width / 2.f;
        for (auto& ref : wall->m_WallPartList) {
            Transform* t = ref->transform();
            EXPECT_NEAR(t->position().x, reach, 1e-4f) << c.width;
            // A piece's position is its left end and its x scale its length, so their sum is where
            // the next one must begin. A gap or an overlap fails at the following piece.
            reach += t->localScale().x;
        }
        EXPECT_NEAR(reach, c.width / 2.f, 1e-4f) << c.width;
        EXPECT_FALSE(wall->m_WallPartList.front()->m_BorderLeft->activeSelf());
        EXPECT_FALSE(wall->m_WallPartList.back()->m_BorderRight->activeSelf());
        EXPECT_EQ(wall->m_TextGoal->text, "10");
        EXPECT_EQ(wall->myCountText->text, "10");
    }
}

TEST(BreakableWallTest, BendsAwayFromTheTrainAsTheCountGrows) {
    WallWorld w;
    BreakableWall* wall = w.Breakable(0, 0, 4, 4.5f);
    w.Frame();
    wall->ReceiveTroop();
    wall->ReceiveTroop();
    w.Frames(40);
    // Two troops out of four make a charge of 0.5. It is checked after 40 frames, when the bend
    // has had time to follow.
    EXPECT_NEAR(wall->m_Charge, 0.5f, 1e-4f);
    // The middle piece bends most, against its local y (away from the train), and the label follows.
    const float mid = wall->m_WallPartList[2]->transform()->localPosition().y;
    EXPECT_LT(mid, -0.1f);
    // A width of 4.5 gives four pieces, so index 2 is next to the centre and index 0 is at the
    // end, where the bend is smaller.
    EXPECT_LT(mid, wall->m_WallPartList[0]->transform()->localPosition().y);
    EXPECT_NEAR(wall->m_TextGoal->transform()->localPosition().y, wall->m_HauteurMin, 1e-5f);
    EXPECT_EQ(wall->myCountText->text, "2");
}

TEST(BreakableWallTest, BurstsAtItsGoalAndTheTrainMovesOnThroughTheGap) {
    BreakableRun r(30, 20);
    ASSERT_TRUE(r.ReachWall());
    float twentiethContact = 0.f;
    int touched = 0;
    float countedAt = -1.f;
    for (int i = 0; i < 600 && countedAt < 0.f; ++i) {
        int now = 0;
        for (Stickman* s : r.w.AllSoldiers()) now += s->GetIsTouchedWall() ? 1 : 0;
        // Records the moment at which the number of touching soldiers first passes from below 20
        // to 20 or more. Both counts are needed, since several may touch within one frame.
        if (touched < 20 && now >= 20) twentiethContact = Time::time;
        touched = now;
        r.w.Frame();
        if (r.wall->m_NbrTroopsOnIt >= 20) countedAt = Time::time;
    }
    ASSERT_GE(countedAt, 0.f) << "the wall never reached its goal";
    // The twentieth contact is counted 0.2 + 19 x 0.1 s later (within a frame either side).
    EXPECT_NEAR(countedAt - twentiethContact, 2.1f, 0.04f);
    EXPECT_TRUE(r.wall->m_IsExplosed);
    // The train jumped on up to the end of the corridor.
    EXPECT_NEAR(r.w.train->transform()->position().z, 7 * kPitch, 1e-3f);
    EXPECT_FALSE(r.w.train->temporaryStopSwipes);
    r.w.Frames(90);
    // Bursting the wall costs no soldiers. All 30 must be back on the cars, including the 20 that
    // were counted.
    EXPECT_EQ(r.w.train->currentArmyCount, 30);
    EXPECT_EQ(r.w.SoldiersOnCars(), 30);
    for (auto& ref : r.wall->m_WallPartList) EXPECT_FALSE(ref) << "pieces are gone after 1 s";
}

TEST(BreakableWallTest, TooSmallAnArmyFailsPushesTheTrainBackAndTheWallReArms) {
    // Ten soldiers fit in a head car of twelve and can never reach the goal of twenty.
    BreakableRun r(10, 20, 12);
    // The player camera's follow controller, to see the wall ask it for a pull-in.
    auto* follow = GameObject::Create("Player Camera Follow")->AddComponent<CustomVcamFollow>();
    follow->myRecomposer = GameObject::Create("Player Camera")->AddComponent<CameraRecomposer>();
    r.w.gm->myVCamFollow = follow;
    ASSERT_TRUE(r.ReachWall());
    EXPECT_FLOAT_EQ(follow->myRecomposer->followAttachment, 0.f);
    const float headZ = r.w.train->transform()->position().z;
    // t = (10 / 20) x (0.1 x 10 x 4 + 0.2) = 2.1 s after the first wait of 1 s.
    ASSERT_TRUE(r.w.RunUntil([&] { return !r.wall->m_BoxCollider->enabled(); }, 400));
    // The first wait of 1 s and the 2.1 s add up to 3.1. The contact box switching off marks the
    // moment of failure.
    EXPECT_NEAR(Time::time - r.contactTime, 3.1f, 0.05f);
    r.w.Frames(2);
    EXPECT_FALSE(r.wall->m_IsExplosed);
    EXPECT_LT(r.w.train->transform()->position().z, headZ);
    EXPECT_NEAR(r.w.train->transform()->position().z, 0.f, 1e-3f) << "jumped back down to the end";
    EXPECT_FALSE(r.w.train->temporaryStopSwipes);
    EXPECT_FLOAT_EQ(follow->myRecomposer->followAttachment, 0.95f) << "the camera is pulled in";
    r.w.Frames(60);
    // The label is back at the goal, so the next attempt starts from the full number.
    EXPECT_EQ(r.wall->myCountText->text, "20");
    EXPECT_FALSE(r.wall->isTriggered);
    EXPECT_EQ(r.w.train->currentArmyCount, 10);
    EXPECT_EQ(r.w.SoldiersOnCars(), 10);
    for (Stickman* s : r.w.AllSoldiers()) EXPECT_FALSE(s->GetIsTouchedWall());
    // Re-armed once the train moves again.
    EXPECT_FALSE(r.wall->m_BoxCollider->enabled());
    // The side tile at the start exists for this move. It lets the train set off again without
    // running at the wall.
    r.w.train->Swipe(MoveDirection::RIGHT);
    r.w.Frames(3);
    EXPECT_TRUE(r.wall->m_BoxCollider->enabled());
}

TEST(BreakableWallTest, ASoldierOfATailCarNeitherTriggersNorCounts) {
    WallWorld w(ArmyOptions{.initialTroops = 6});
    w.NavStrip(0, 0, 0, 4);
    w.Build();
    BreakableWall* wall = w.Breakable(3, 3, 5);
    w.Begin();
    w.Frames(5);
    ASSERT_GT(w.train->tail.size(), 0u);
    Stickman* tailSoldier = ArmyWorld::Troops(w.CarHolder(0)).front();
    // Walk the tail soldier into the contact box on its own.
    tailSoldier->transform()->SetParent(nullptr, true);
    // Placed just in front of the wall, without its car or the head car, so a contact could come
    // only from this soldier.
    tailSoldier->transform()->SetPosition(ArmyWorld::At(3, 3) + Vec3(0, 0, -1.f));
    w.Frames(5);
    EXPECT_FALSE(wall->isTriggered);
    EXPECT_FALSE(tailSoldier->GetIsTouchedWall());
    // Counts arrive with a delay, so a wrongly accepted soldier would show here before it showed
    // in the total.
    EXPECT_EQ(wall->PendingCounts(), 0);
    EXPECT_EQ(wall->m_NbrTroopsOnIt, 0);
}

TEST(BreakableWallTest, SoldiersPassingABurstWallStayFreeForTheNextOne) {
    WallWorld w;
    BreakableWall* wall = w.Breakable(0, 0, 1);
    w.Frame();
    // Set by hand because no train touches this wall. With a goal of 1 the single troop bursts it
    // at once.
    wall->isTriggered = true;
    wall->ReceiveTroop();
    ASSERT_TRUE(wall->m_IsExplosed);
    GameObject* s = Instantiate(*w.soldierTemplate, ArmyWorld::At(0, 0) + Vec3(0, 0, -1.f), Quat(1, 0, 0, 0));
    w.Frames(3);
    EXPECT_FALSE(s->GetComponent<Stickman>()->GetIsTouchedWall());
}

TEST(BreakableWallTest, ARigidBodyWallReleasesTheTrainASecondAfterItBursts) {
    BreakableRun r(8, 6, 12);
    r.wall->isSpecialRigidBodyWall = true;
    // Remembered so that the test can tell when the train is handed back to the parent it had
    // before the wall.
    Transform* home = r.w.train->transform()->parent();
    ASSERT_TRUE(r.ReachWall());
    // The head rides with its leader while the soldiers charge as bodies.
    EXPECT_NE(r.w.train->transform()->parent(), home);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.wall->m_IsExplosed; }, 600));
    r.w.Frames(30);
    EXPECT_TRUE(r.w.train->temporaryStopSwipes) << "held while the pieces fly";
    // Makes 70 frames since the burst, past the second for which the train is held, while the
    // check after 30 frames falls within it.
    r.w.Frames(40);
    EXPECT_EQ(r.w.train->transform()->parent(), home);
    EXPECT_FALSE(r.w.train->temporaryStopSwipes);
    EXPECT_NEAR(r.w.train->transform()->position().z, 7 * kPitch, 1e-3f);
    r.w.Frames(60);
    EXPECT_EQ(r.w.SoldiersOnCars(), 8);
    // The bodies were only for the charge and must be gone once the soldiers are back on the cars.
    for (Stickman* s : r.w.AllSoldiers()) EXPECT_EQ(s->GetTempRb(), nullptr);
}

TEST(BreakableWallTest, AWallOffTheCentreLineBurstsLikeOneOnIt) {
    for (int cell : {0, 4}) {
        WallWorld w;
        BreakableWall* wall = w.Breakable(cell, 0, 1);
        w.Frame();
        BreakableWallPart* middle = wall->m_WallPartList[2].get();
        // Measured in local space, so the wall's own column does not enter the result and both
        // walls can be held to the same limit.
        const Vec3 before = middle->transform()->localPosition();
        wall->ReceiveTroop();
        w.Frames(30);
        EXPECT_GT(glm::distance(middle->transform()->localPosition(), before), 0.1f)
            << "wall on column " << cell;
    }
}

TEST(BreakableWallTest, CustomReceiveBallCountsOneTroopEveryTenthOfASecond) {
    WallWorld w;
    // The goal is far out of reach, so the wall cannot burst and stop the counting during the
    // test.
    BreakableWall* wall = w.Breakable(0, 0, 1000);
    w.Frame();
    wall->CustomReceiveBall();
    EXPECT_EQ(wall->m_NbrTroopsOnIt, 1);
    w.Frames(60);
    // One troop counts at once and about ten more follow, one each 0.1 s. The tolerance of 1
    // covers a tick falling on either side of the last frame.
    EXPECT_NEAR(wall->m_NbrTroopsOnIt, 11, 1);
}

}  // namespace
}  // namespace tt::game::testing
