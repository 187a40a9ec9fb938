// The final gate: it gives the fight its spot and starts the fight once, however long the train
// stays in it, opening its doors and shrinking away.

#include <gtest/gtest.h>

#include "game/elements/CustomRotator.h"
#include "game/elements/FinalGateTrigger.h"
#include "game/units/FightFixture.h"

namespace tt::game::testing {
namespace {

TEST(FinalGateTrigger, StartsTheFightOnceAndOpensItsDoors) {
    FightWorld f({.troops = 6, .enemies = 40});
    Ref<FinalGateTrigger> gate(FinalGateTrigger::sharedInstance.get());
    ASSERT_TRUE(gate);
    ASSERT_TRUE(gate->goToSpot);
    EXPECT_EQ(f.gm()->finalFightPosition, gate->goToSpot->position());
    std::vector<Ref<CustomRotator>> doors = gate->myDoors;
    ASSERT_EQ(doors.size(), 2u);
    int starts = 0;
    GameManager::enemyEntersFight.Subscribe([&](bool, int) { ++starts; }, 77);

    // The head car parks inside the gate for half a second.
    for (int i = 0; i < 30; ++i) {
        f.train()->transform()->SetPosition(gate ? gate->transform()->position() : Vec3(0, 0, 3));
        f.world.Frames(1);
    }
    GameManager::enemyEntersFight.UnsubscribeOwner(77);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(f.gm()->gameState, GameState::Fight);
    for (const Ref<CustomRotator>& door : doors) {
        ASSERT_TRUE(door);
        EXPECT_EQ(door->transform()->parent(), nullptr);
        EXPECT_GT(std::fabs(door->transform()->localEulerAngles().y), 90.f);
    }
    f.world.Frames(10);
    EXPECT_FALSE(gate) << "the gate is gone once it has shrunk";
}

}  // namespace
}  // namespace tt::game::testing
