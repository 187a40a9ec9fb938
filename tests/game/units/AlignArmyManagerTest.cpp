// The grid of army positions.

#include <gtest/gtest.h>

#include "game/units/AlignArmyManager.h"
#include "support/Systems.h"

namespace tt::game {
namespace {

// Asks the grid for one position after another and follows the order they come in. A row holds 20
// spots 0.5 apart along x; call 21 returns to x = 0, with z at -0.5.
TEST(AlignArmyManager, FillsRowsLeftToRightThenStepsBack) {
    GameSystems systems{test::Only()};
    auto* grid = GameObject::Create("Align")->AddComponent<AlignArmyManager>();
    grid->startingSpotPosition = GameObject::Create("Start")->transform();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(grid->GetNextPosition(), Vec3(0.5f * static_cast<float>(i), 0, 0)) << i;
    EXPECT_EQ(grid->GetNextPosition(), Vec3(0, 0, -0.5f));
    EXPECT_EQ(grid->GetNextPosition(), Vec3(0.5f, 0, -0.5f));
    EXPECT_EQ(grid->currentRowNumber, 2);
    // After 22 calls two spots of row 2 are taken, so the column counter, which starts at 1,
    // already names the next free one.
    EXPECT_EQ(grid->currentColNumber, 3);
}

}  // namespace
}  // namespace tt::game
