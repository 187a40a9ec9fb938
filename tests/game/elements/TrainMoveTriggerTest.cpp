#include <gtest/gtest.h>

#include "WallFixture.h"
#include "game/elements/TrainMoveTrigger.h"

namespace tt::game::testing {
namespace {

// A row of six tiles with a pad on tile 3; the train starts on tile 0 with two tail cars.
struct PadRow {
    explicit PadRow(TrainMove move)
        : w(ArmyOptions{.headCapacity = 4, .carCapacity = 4, .initialTroops = 12}) {
        w.NavStrip(0, 5, 0, 0);
        GameObject* go = GameObject::Create("Pad");
        go->transform()->SetPosition(ArmyWorld::At(3, 0));
        pad = go->AddComponent<TrainMoveTrigger>();
        pad->move = move;
        w.Build(0, 0);
        w.Begin();
        w.Frames(5);
        w.train->moveSpeed = 20.f;
    }
    float HeadX() const { return w.train->transform()->position().x; }
    bool Idle() const { return !w.train->isMoving && !w.train->temporaryStopSwipes; }

    WallWorld w;
    TrainMoveTrigger* pad = nullptr;
};

TEST(TrainMoveTriggerTest, TheSlideEndsOnThePadWhichThenMovesTheTrain) {
    struct Case {
        TrainMove move;
        float endX;  // where the head ends once the pad is done
    };
    // Nav move: on to the end of the row. Reflector: back over its two cars to the tile the last
    // one came from (the start).
    for (Case c : {Case{TrainMove::NAVMESH, 5 * kPitch}, Case{TrainMove::REFLECT, 0.f}}) {
        SCOPED_TRACE(EnumNames<TrainMove>::names[static_cast<int>(c.move)]);
        PadRow r(c.move);
        ASSERT_EQ(r.w.train->tail.size(), 2u);
        const Ref<Follower> last = r.w.train->tail[1];
        r.w.train->Swipe(MoveDirection::RIGHT);
        ASSERT_TRUE(r.w.RunUntil(
            [&] { return !IsRunning(*r.w.train, "MoveOnMap") && std::fabs(r.HeadX() - 3 * kPitch) < 1e-4f; },
            300))
            << "the slide stops on the pad, not beyond";
        ASSERT_TRUE(r.w.RunUntil([&] { return r.pad->IsSpent(); }, 5));
        if (c.move == TrainMove::REFLECT) {
            // The nav move is over within the frame; the walk back takes a while.
            r.w.train->Swipe(MoveDirection::LEFT);
            EXPECT_TRUE(r.w.train->moveCach.empty()) << "no swipe while the reflector has the train";
        }
        ASSERT_TRUE(r.w.RunUntil([&] { return r.Idle() && std::fabs(r.HeadX() - c.endX) < 1e-4f; }, 300));
        if (c.move == TrainMove::REFLECT) {
            EXPECT_EQ(r.w.train->tail[0], last) << "the tail is reversed";
        }
    }
}

TEST(TrainMoveTriggerTest, AfterTheNavMoveEverySoldierWalksBackOntoItsCar) {
    PadRow r(TrainMove::NAVMESH);
    r.w.train->Swipe(MoveDirection::RIGHT);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.HeadX() > 4.5f * kPitch; }, 300));
    EXPECT_TRUE(ArmyWorld::Troops(r.w.headHolder).empty()) << "the soldiers left their cars for the walk";
    r.w.Frames(60 * 6);
    EXPECT_EQ(ArmyWorld::Troops(r.w.headHolder).size(), 4u);
    EXPECT_EQ(ArmyWorld::Troops(r.w.CarHolder(0)).size(), 4u);
    EXPECT_EQ(ArmyWorld::Troops(r.w.CarHolder(1)).size(), 4u);
    for (Stickman* s : ArmyWorld::Troops(r.w.headHolder))
        EXPECT_LT(glm::distance(s->transform()->localPosition(), s->GetOriginalPosition()), 0.6f);
}

TEST(TrainMoveTriggerTest, APadAtADeadEndFiresOnceAndFreesTheSwipes) {
    PadRow r(TrainMove::NAVMESH);
    r.pad->transform()->SetPosition(ArmyWorld::At(5, 0));
    r.w.train->Swipe(MoveDirection::RIGHT);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.pad->IsSpent(); }, 300));
    ASSERT_TRUE(r.w.RunUntil([&] { return r.Idle(); }, 10));
    EXPECT_NEAR(r.HeadX(), 5 * kPitch, 1e-4f);
    r.w.Frames(30);
    EXPECT_TRUE(r.pad->IsSpent());
    EXPECT_FALSE(IsRunning(*r.w.train, "MoveOnMapByNavMesh")) << "no second move while the head stays";
    EXPECT_TRUE(r.Idle());
}

}  // namespace
}  // namespace tt::game::testing
