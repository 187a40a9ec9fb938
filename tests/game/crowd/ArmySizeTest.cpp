// Growth of the army, the count it shows, deaths and the compaction after a slide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// Lists the soldiers counted in the head first and then in the tail, so index 0 is the head and
// index i + 1 is car i. A result of {10, 4} means ten in the head and four in car 0.
std::vector<int> CarCounts(const ArmyWorld& w) {
    std::vector<int> out{w.headHolder->CountedTroops()};
    for (size_t i = 0; i < w.train->tail.size(); ++i) out.push_back(w.CarHolder(i)->CountedTroops());
    return out;
}

TEST(ArmyGrowth, GatesChangeTheArmyOnlyInPlay) {
    struct Case {
        int start;
        float multiply;  // 0: AddByValue(add)
        int add;
        int expected;
    };
    const Case cases[] = {
        {1, 3.f, 0, 3},    // x3 on 1 adds 2
        {10, 2.f, 0, 20},  // x2 on 10 adds 10
        {5, 1.5f, 0, 8},   // x1.5 on 5 adds ceil(2.5) = 3
        {4, 0.f, 0, 4},    // +0 adds none
        {4, 0.f, -3, 4},   // a negative amount adds none
        {4, 0.f, 7, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // Small cars make the larger cases spill over: ten soldiers at four a car stand as 4, 4
        // and 2, so doubling them fills the last car and adds two more.
        ArmyWorld w({.headCapacity = 4, .carCapacity = 4, .initialTroops = c.start});
        w.Strip(0, 1);
        w.Build();
        w.Begin();
        // The starting troops may need several cars, so a few frames pass before the count is
        // checked.
        w.Frames(5);
        ASSERT_EQ(w.train->currentArmyCount, c.start);
        if (c.multiply > 0)
            w.train->MultiplyByValue(c.multiply, 10);
        else
            w.train->AddByValue(c.add, 10);
        w.Frames(3);
        EXPECT_EQ(w.train->currentArmyCount, c.expected);
        EXPECT_EQ(w.countText->text, std::to_string(c.expected));
        int counted = 0;
        // Adds up the soldiers held by the cars, so a stored count that drifts away from them is
        // caught.
        for (int n : CarCounts(w)) counted += n;
        EXPECT_EQ(counted, c.expected);
        // The panel was punched and is back at rest.
        w.Frames(40);
        EXPECT_EQ(w.train->troopsCountCanvas->localScale(), Vec3(1));
    }
    // A second world, left in its default setup with one soldier, for the calls made outside play.
    ArmyWorld w;
    w.Strip(0, 1);
    w.Build();
    w.Begin();
    for (GameState s : {GameState::MainMenu, GameState::Fight, GameState::Lose}) {
        // The state is written directly, so nothing but the state itself can be what holds back
        // the two calls below.
        w.gm->gameState = s;
        w.train->AddByValue(5, 1);
        w.train->MultiplyByValue(3.f, 1);
        w.Frame();
        EXPECT_EQ(w.train->currentArmyCount, 1);
    }
}

TEST(ArmyGrowth, NewSoldiersFillTheFreeCarsThenNewCarsInBulks) {
    ArmyWorld w({.headCapacity = 10, .carCapacity = 10, .initialTroops = 14});
    w.Strip(0, 1);
    w.Build();
    w.Begin();
    w.Frames(3);
    ASSERT_EQ(CarCounts(w), (std::vector<int>{10, 4}));
    w.train->AddByValue(20, 2);  // 6 into car 0, then two new cars in this call
    // The 20 split as 6 + 10 + 4: car 0 goes from 4 to 10, one new car is filled and the last one
    // takes the remaining four. No frame has passed, as the bulk of two covers both cars.
    EXPECT_EQ(CarCounts(w), (std::vector<int>{10, 10, 10, 4}));
    EXPECT_EQ(w.train->currentArmyCount, 34);

    w.train->AddByValue(6 + 50, 1);  // fills car 3, then five cars of 10, one a frame, the first at once
    // Taken before the first frame. The tail had three cars, so the 4 recorded here is the car
    // made within the call; the next four frames bring it to 8, and the last two show that it
    // stops there.
    std::vector<size_t> cars{w.train->tail.size()};
    for (int f = 0; f < 6; ++f) {
        w.Frame();
        cars.push_back(w.train->tail.size());
    }
    EXPECT_EQ(cars, (std::vector<size_t>{4, 5, 6, 7, 8, 8, 8}));
    EXPECT_EQ(w.train->currentArmyCount, 90);
    // New cars are stacked on the last car's tile and named by their index.
    EXPECT_EQ(w.Car(7)->currentPointOnMap, w.Car(0)->currentPointOnMap);
    EXPECT_TRUE(w.Car(7)->gameObject()->name.ends_with(")7"));
}

TEST(ArmyGrowth, AWallReachedMidGenerationCancelsTheRest) {
    ArmyWorld w({.headCapacity = 2, .carCapacity = 2, .initialTroops = 2});
    w.Strip(0, 1);
    w.Build();
    w.Begin();
    w.train->AddByValue(10, 1);  // one car a frame
    // The head is already full with two, so ten soldiers mean five cars of two. The first is made
    // within the call, which gives 2 + 2; the other four would come in later frames.
    EXPECT_EQ(w.train->currentArmyCount, 4);
    StopAllRoutines(*w.train);  // what the wall and fight-gate operations do
    w.Frames(5);
    EXPECT_EQ(w.train->currentArmyCount, 4);
}

TEST(ArmyCount, ShiftsNeverLoseButALastDeathInASlideDoes) {
    ArmyWorld w;
    w.Strip(0, 4);
    w.Build();
    w.Begin();
    // With true as the second argument the change is a shift: the count may touch 0 for a moment
    // without the run being lost.
    w.train->ModifyTroopCount(-1, true);
    EXPECT_EQ(w.train->currentArmyCount, 0);
    EXPECT_EQ(w.gm->gameState, GameState::InGame);
    w.train->ModifyTroopCount(+1, true);
    w.train->ModifyTroopCount(-5, true);
    EXPECT_EQ(w.train->currentArmyCount, 0);  // held at 0
    // Brings the count from 0 back to 1, matching the one soldier in the head, so that the kill
    // below is the last death.
    w.train->ModifyTroopCount(+1, true);

    w.train->Swipe(MoveDirection::RIGHT);
    // Five frames are less than a tenth of a second, so the train is still within its first step
    // when the soldier dies.
    w.Frames(5);
    ASSERT_TRUE(w.train->isMoving);
    ArmyWorld::Troops(w.headHolder).front()->Kill(DeathType::Obstacle, 100, false);
    // No frame runs after the kill: the count, the text, the state and the stopped slide must all
    // have changed within that call.
    EXPECT_EQ(w.train->currentArmyCount, 0);
    EXPECT_EQ(w.countText->text, "0");
    EXPECT_EQ(w.gm->gameState, GameState::Lose);
    EXPECT_FALSE(w.train->isMoving);
    EXPECT_FALSE(IsRunning(*w.train, "MoveOnMap"));
    EXPECT_TRUE(IsRunning(*w.train, "Lose"));
}

TEST(ArmyCompaction, AfterADeathTheNearestCarRefillsTheHeadAndEmptyEndCarsDrop) {
    struct Case {
        const char* name;
        int initial;  // head and cars hold 4 each
        std::vector<int> before;
        std::vector<int> after;
    };
    // In the first case car 0 gives one soldier to the head and takes one from car 1, so 3, 4, 2
    // becomes 4, 4, 1. In the second the same move empties car 1, which is dropped; in the third
    // car 0 is emptied but stays.
    const Case cases[] = {
        {"end car keeps some", 10, {3, 4, 2}, {4, 4, 1}},
        {"end car left empty is removed", 9, {3, 4, 1}, {4, 4}},
        {"car 0 is never removed", 5, {3, 1}, {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmyWorld w({.headCapacity = 4, .carCapacity = 4, .initialTroops = c.initial});
        w.Strip(0, 2);
        w.Build();
        w.Begin();
        w.Frames(4);
        Stickman* victim = ArmyWorld::Troops(w.headHolder)[1];
        victim->Kill(DeathType::Obstacle, 100, false);
        // The death leaves its gap in place at first; the soldiers move up after the slide.
        EXPECT_EQ(CarCounts(w), c.before);
        TroopsHolder* nearest = w.CarHolder(0);
        // Remembered before the slide, as the last soldier of car 0 is the one expected to move
        // into the head.
        Stickman* moved = ArmyWorld::Troops(nearest).back();
        w.train->Swipe(MoveDirection::RIGHT);
        ASSERT_TRUE(w.Settle());
        w.Frame();
        EXPECT_EQ(CarCounts(w), c.after);
        // The soldier must change both its holder and its parent transform; with just one of them
        // changed, it would be counted in one car and carried by another.
        EXPECT_EQ(moved->GetTroopHolder(), w.headHolder);
        EXPECT_EQ(moved->transform()->parent(), w.headHolder->troopsParent.get());
        EXPECT_EQ(w.train->currentArmyCount, c.initial - 1);
    }
}

TEST(ArmyCompaction, EveryGapIsFilledFromTheCarsBehindInOnePass) {
    ArmyWorld w({.headCapacity = 3, .carCapacity = 3, .initialTroops = 15});
    w.Strip(0, 1);
    w.Build();
    w.Begin();
    w.Frames(6);
    ASSERT_EQ(CarCounts(w), (std::vector<int>{3, 3, 3, 3, 3}));
    // Empty car 1 entirely and take one from car 3.
    for (Stickman* s : ArmyWorld::Troops(w.CarHolder(1))) s->Kill(DeathType::Obstacle, 100, false);
    ArmyWorld::Troops(w.CarHolder(3)).back()->Kill(DeathType::Obstacle, 100, false);
    w.Frame();
    // The gaps are still open a frame after the deaths, so what follows is the work of the call
    // below.
    ASSERT_EQ(CarCounts(w), (std::vector<int>{3, 3, 0, 3, 2}));
    w.train->RestartShiftKilledTroops();
    w.Frame();
    // Eleven soldiers are left, 15 less 3 less 1, and they fill cars of three as 3, 3, 3, 2. The
    // fifth car ends up empty and is dropped.
    EXPECT_EQ(CarCounts(w), (std::vector<int>{3, 3, 3, 2}));
    EXPECT_EQ(w.train->currentArmyCount, 11);
}

TEST(ArmyCount, RecountAndHeadRemovalWriteTheirLines) {
    ArmyWorld w({.headCapacity = 4, .carCapacity = 4, .initialTroops = 6});
    w.Strip(0, 1);
    w.Build();
    w.Begin();
    w.Frames(3);
    LogCapture log;
    // Writes a wrong count, so that the recount has to come from the soldiers themselves: four in
    // the head and two in car 0.
    w.train->currentArmyCount = 99;
    w.train->ForceUpdateTroopsCount();
    EXPECT_EQ(w.train->currentArmyCount, 6);
    EXPECT_TRUE(log.Contains("current troops count=99"));
    EXPECT_TRUE(log.Contains("updated troops count=6"));
    w.train->ShiftHeadBack();
    EXPECT_TRUE(log.Contains("shift head back"));
    // The head's four soldiers leave the count, so 6 becomes 2.
    EXPECT_EQ(w.train->currentArmyCount, 2);
    EXPECT_EQ(w.headHolder->CountedTroops(), 0);
}

}  // namespace
}  // namespace tt::game::testing
