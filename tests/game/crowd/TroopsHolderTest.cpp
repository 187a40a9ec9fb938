// One car's spots and soldiers: capacity noise, placing, shifting, the leader, the stop wave.

#include <gtest/gtest.h>

#include <set>

#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// A car holds five, so one or three soldiers all ride in the head, while seven fill it and put two
// in the first car.
struct HolderWorld {
    explicit HolderWorld(int troops) : w({.headCapacity = 5, .carCapacity = 5, .initialTroops = troops}) {
        w.Strip(0, 2);
        w.Build();
        w.Begin();
        w.Frames(3);
    }
    ArmyWorld w;
};

// The noise takes 0, 1 or 2 from the capacity, never the full range of 3, so 20 becomes 20, 19 or
// 18. Sixty fixed seeds are enough to meet all three values, and each run repeats the same ones.
TEST(TroopsHolder, CapacityNoiseTakesAwayLessThanTheRange) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        ArmyWorld w({.seed = seed});
        GameObject* car = GameObject::Create("Car");
        GameObject* spots = GameObject::Create("Spots", car->transform());
        for (int i = 0; i < 20; ++i) GameObject::Create("s", spots->transform());
        auto* h = car->AddComponent<TroopsHolder>();
        h->capacity = 20;
        h->noiseRange = 3;
        h->spotsParent = spots->transform();
        h->PrepareTroopsHolder();
        seen.insert(h->capacity);
        // The reduced capacity sets the free places, but all 20 spot positions are still recorded.
        // The spot objects themselves are switched off once their positions are taken.
        EXPECT_EQ(h->currentEmptyPlaces, h->capacity);
        EXPECT_EQ(h->spotsPositions.size(), 20u);
        EXPECT_FALSE(spots->transform()->GetChild(0)->gameObject()->activeSelf());
    }
    EXPECT_EQ(seen, (std::set<int>{18, 19, 20}));
}

TEST(TroopsHolder, NewSoldiersTakeTheNextCountedSpotEvenAfterADeath) {
    HolderWorld hw(3);
    TroopsHolder* h = hw.w.headHolder;
    hw.w.train->AddByValue(1, 1);
    Stickman* fourth = ArmyWorld::Troops(h).back();
    // Three soldiers hold spots 0 to 2, so the index handed to the fourth equals the number
    // already counted.
    EXPECT_EQ(fourth->GetMySpotIndex(), 3);
    EXPECT_EQ(fourth->transform()->localPosition(), h->spotsPositions[3]);
    EXPECT_EQ(fourth->GetTroopHolder(), h);
    EXPECT_TRUE(fourth->plus1Effect->activeSelf());
    hw.w.train->AddByValue(1, 1);
    ASSERT_FALSE(h->IsHasCapacity());
    // A full car ignores further additions.
    const int count = hw.w.train->currentArmyCount;
    // A null soldier can be passed here because a full car returns before it uses the argument.
    h->AddTroop(nullptr);
    EXPECT_EQ(hw.w.train->currentArmyCount, count);
    EXPECT_EQ(ArmyWorld::Troops(h).size(), 5u);
    // The soldier on spot 1 dies; the freed place is the last one, so the next goes to spot 4.
    ArmyWorld::Troops(h)[1]->Kill(DeathType::Obstacle, 100, false);
    hw.w.Frame();
    hw.w.train->AddByValue(1, 1);
    EXPECT_EQ(ArmyWorld::Troops(h).back()->GetMySpotIndex(), 4);
    EXPECT_EQ(h->CountedTroops(), 5);
}

TEST(TroopsHolder, ShiftMovesTheLastSoldiersFirstAndKeepsTheCount) {
    HolderWorld hw(7);  // head 5, car 0 holds 2
    TroopsHolder* head = hw.w.headHolder;
    TroopsHolder* car = hw.w.CarHolder(0);
    // Two deaths leave three soldiers in the head, which makes room for exactly the two in the car
    // behind.
    ArmyWorld::Troops(head)[0]->Kill(DeathType::Obstacle, 100, false);
    ArmyWorld::Troops(head)[1]->Kill(DeathType::Obstacle, 100, false);
    hw.w.Frame();
    // The list is taken before the shift, since the car is empty afterwards and could no longer
    // tell which soldier was which.
    auto tailTroops = ArmyWorld::Troops(car);
    ASSERT_EQ(tailTroops.size(), 2u);
    const int count = hw.w.train->currentArmyCount;
    head->ShiftTroops(car);
    EXPECT_EQ(head->CountedTroops(), 5);
    EXPECT_FALSE(car->IsHasAnyTroop());
    // Shifted soldiers only change cars, so the army count must not see them as added or lost.
    EXPECT_EQ(hw.w.train->currentArmyCount, count);
    auto headTroops = ArmyWorld::Troops(head);
    EXPECT_EQ(headTroops[3], tailTroops[1]);  // the last one moved first
    EXPECT_EQ(headTroops[4], tailTroops[0]);
    // The head had three, so the first to arrive gets spot 3 and the next one spot 4. The index
    // changes at once, while the position is checked only after 30 frames.
    EXPECT_EQ(tailTroops[1]->GetMySpotIndex(), 3);
    hw.w.Frames(30);
    EXPECT_EQ(tailTroops[1]->transform()->localPosition(), head->spotsPositions[3]);
}

TEST(TroopsHolder, LeaderIsKeptWhileAliveAndTheFirstSoldierOtherwise) {
    HolderWorld hw(7);
    TroopsHolder* head = hw.w.headHolder;
    Stickman* leader = head->GetCurrentLeader();
    ASSERT_EQ(leader, ArmyWorld::Troops(head)[0]);
    // The leader is still alive, so asking for the next one changes nothing.
    head->SetNextLeader();
    EXPECT_EQ(head->GetCurrentLeader(), leader);
    // A car without a leader crowns its first soldier; an empty car changes nothing.
    TroopsHolder* car = hw.w.CarHolder(0);
    EXPECT_EQ(car->GetCurrentLeader(), nullptr);
    car->SetNextLeader();
    EXPECT_EQ(car->GetCurrentLeader(), ArmyWorld::Troops(car)[0]);
    EXPECT_TRUE(ArmyWorld::Troops(car)[0]->GetIsLeader());
    // The Ref outlives its soldier: it tests false after the death but still has an id to compare.
    const Ref<Stickman> old(car->GetCurrentLeader());
    for (Stickman* s : ArmyWorld::Troops(car)) s->Kill(DeathType::Obstacle, 100, false);
    hw.w.Frame();
    car->SetNextLeader();
    EXPECT_FALSE(old);
    // An empty car has nobody to crown and leaves its reference to the dead leader in place.
    // Comparing ids shows this, where a null check could not tell it from a cleared one.
    EXPECT_EQ(car->currentLeader.id(), old.id());
}

TEST(TroopsHolder, StopWaveStartsAfterItsDelayAndLastsAFifthOfASecond) {
    HolderWorld hw(1);
    TroopsHolder* h = hw.w.headHolder;
    Transform* troops = h->troopsParent.get();
    // A delay of 4 x 0.08 is 0.32 s, or 19.2 frames, so the first movement shows up about a frame
    // late. The tolerances below allow for this rounding.
    h->DoSignWave(4 * 0.08f);
    // Minus one means not seen yet, so each time is stored only once.
    float firstMove = -1, back = -1;
    for (int f = 1; f <= 60; ++f) {
        hw.w.Frame();
        const float t = static_cast<float>(f) / 60;
        if (firstMove < 0 && troops->localPosition().y > 0) firstMove = t;
        // Height zero alone does not prove that the wave is over, so no tween may be left on the
        // troops either.
        if (firstMove > 0 && back < 0 && troops->localPosition().y == 0.f &&
            Tweens::CountByTarget(*troops) == 0)
            back = t;
    }
    EXPECT_NEAR(firstMove, 0.32f, 1.5f / 60);
    EXPECT_NEAR(back - firstMove, 0.2f, 2.5f / 60);
    EXPECT_EQ(troops->localRotation(), Quat(1, 0, 0, 0));
}

TEST(TroopsHolder, DestroyAllKillsEachSoldierOnce) {
    HolderWorld hw(7);
    TroopsHolder* head = hw.w.headHolder;
    // The five soldiers in the head die and the two behind remain: 7 - 5 = 2. A soldier counted
    // twice would bring the total lower.
    hw.w.train->ShiftHeadBack();
    EXPECT_EQ(hw.w.train->currentArmyCount, 2);
    EXPECT_EQ(head->CountedTroops(), 0);
    EXPECT_EQ(head->currentEmptyPlaces, head->capacity);
    // The counts are right at once, but the soldiers' objects leave the parent only after a frame.
    hw.w.Frame();
    EXPECT_EQ(head->troopsParent->childCount(), 0);
}

}  // namespace
}  // namespace tt::game::testing
