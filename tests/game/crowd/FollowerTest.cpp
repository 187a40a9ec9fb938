// A tail car's step to the tile it is given, and a car leaving the train at a goal.

#include <gtest/gtest.h>

#include "game/crowd/FollowerTrigger.h"
#include "platform/render/MeshRenderer.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

struct CarWorld {
    CarWorld() : w({.headCapacity = 1, .carCapacity = 1, .initialTroops = 3}) {
        w.Strip(0, 3);
        w.Build();
        w.Begin();
        w.Frames(3);
        car = w.Car(0);
        w.train->currentStepTime = 0.3f;
        w.train->currentEaseType = Ease::Linear;
    }
    ArmyWorld w;
    Follower* car = nullptr;
};

TEST(Follower, ItsOwnTileIsAStepInPlace) {
    CarWorld c;
    const Quat facing = c.car->transform()->rotation();
    // The target is the tile the car already stands on. It still counts as moving for the whole
    // step time, although neither its position nor its rotation changes.
    c.car->SetNewDestination(c.car->currentPointOnMap.get(), false);
    EXPECT_TRUE(c.car->isMoving);
    c.w.Frames(10);
    EXPECT_EQ(c.car->transform()->position(), ArmyWorld::At(0, 0));
    EXPECT_EQ(c.car->transform()->rotation(), facing);
    // Brings the total to 25 frames, past the 18 of the step.
    c.w.Frames(15);
    EXPECT_FALSE(c.car->isMoving);
}

TEST(Follower, ANewDestinationCutsTheRunningStepShort) {
    CarWorld c;
    c.car->SetNewDestination(c.w.TileAt(1, 0), false);
    c.w.Frames(5);
    ASSERT_TRUE(c.car->isMoving);
    // Called in the middle of the first step. The car jumps to the end of that step at once, with
    // no frame in between, and starts the new one from there, so it does not cut across from a
    // halfway point.
    c.car->SetNewDestination(c.w.TileAt(2, 0), false);
    EXPECT_EQ(c.car->transform()->position(), ArmyWorld::At(1, 0));
    EXPECT_EQ(c.car->lastPointOnMap.get(), c.w.TileAt(1, 0));
    c.w.Frames(25);
    EXPECT_EQ(c.car->transform()->position(), ArmyWorld::At(2, 0));
    EXPECT_FALSE(c.car->isMoving);
}

TEST(Follower, SuddenStepsLandInTheSameFrameAndStillTurn) {
    CarWorld c;
    // Starts with a finished ordinary step, so the sudden one begins from a car at rest.
    c.car->SetNewDestination(c.w.TileAt(0, 0), false);
    c.w.Frames(30);
    c.car->SetNewDestination(c.w.TileAt(3, 0), true);
    EXPECT_EQ(c.car->transform()->position(), ArmyWorld::At(3, 0));
    EXPECT_FALSE(c.car->isMoving);
    // The position was set within the call, but the turn to face along x takes some frames.
    c.w.Frames(10);
    EXPECT_NEAR(c.car->transform()->forward().x, 1.f, 1e-4f);
}

TEST(FollowerTrigger, ACarReachingAGoalLeavesTheTrainAndStays) {
    CarWorld c;
    ASSERT_EQ(c.w.train->tail.size(), 2u);
    auto* trigger = c.car->gameObject()->AddComponent<FollowerTrigger>();
    auto* look = c.car->gameObject()->AddComponent<MeshRenderer>();
    trigger->atGoalMaterial = MakeMaterial(Color(1, 1, 0, 1));
    // Makes a goal that the trigger can recognise: it needs the tag and a trigger collider on the
    // same object.
    auto goalAt = [](Vec3 p) {
        GameObject* goal = GameObject::Create("Goal");
        goal->SetTag("Goal");
        goal->transform()->SetPosition(p);
        auto* box = goal->AddComponent<BoxCollider>();
        box->SetSize(Vec3(0.5f));
        box->SetTrigger(true);
        return goal;
    };
    // A goal within 0.1 of the car does not register.
    const Ref<GameObject> near(goalAt(c.car->transform()->position() + Vec3(0.05f, 0, 0)));
    c.w.Frames(3);
    EXPECT_FALSE(trigger->isAtGoal);
    EXPECT_TRUE(near);
    // Removed before the next goal is placed, so that it cannot be the one the car reaches.
    Destroy(near.get());
    // Kept now, because once car 0 leaves, this car moves from index 1 to index 0 of the tail.
    Follower* second = c.w.Car(1);
    const Ref<GameObject> goal(goalAt(c.car->transform()->position() + Vec3(0.4f, 0, 0)));
    c.w.Frames(3);
    EXPECT_TRUE(trigger->isAtGoal);
    // The Ref turns false once its object is destroyed, so this shows that the goal was used up by
    // the car.
    EXPECT_FALSE(goal);
    EXPECT_EQ(c.car->gameObject()->tag(), "Untagged");
    EXPECT_EQ(look->sharedMaterial(), trigger->atGoalMaterial);
    // The car ends on the goal's position, 0.4 to the right of its tile, and not back on the tile.
    EXPECT_EQ(c.car->transform()->position(), ArmyWorld::At(0, 0) + Vec3(0.4f, 0, 0));
    ASSERT_EQ(c.w.train->tail.size(), 1u);
    EXPECT_EQ(c.w.Car(0), second);
    // A second goal no longer affects it.
    const Ref<GameObject> other(goalAt(c.car->transform()->position() + Vec3(0.3f, 0, 0)));
    c.w.Frames(3);
    EXPECT_TRUE(other);
}

}  // namespace
}  // namespace tt::game::testing
