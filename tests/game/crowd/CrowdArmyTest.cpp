// The car-less crowd in play: its starting block on the level's go, the count of every soldier
// made and lost, swipes taken only in play, and the run lost with its last soldier.

#include <gtest/gtest.h>

#include "game/crowd/CrowdArmy.h"
#include "game/units/PlayerController.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// A crowd of four at the origin, a wall piece 6 units to the right.
struct CrowdArmyWorld {
    CrowdArmyWorld() {
        GameObject* root = GameObject::Create("Crowd");
        root->SetActive(false);
        GameObject* army = GameObject::Create("Army", root->transform());
        pc = root->AddComponent<PlayerController>();
        pc->armyParent = army->transform();
        pc->stickmanPrefab = w.soldierTemplate;
        pc->wallMask = LayerMask::Of(w.layers.wall);
        pc->moveSpeed = 6.f;
        pc->armoEaseDelayFactor = 1.f;
        crowd = root->AddComponent<CrowdArmy>();
        crowd->controller = pc;
        crowd->initialTroopsCount = 4;
        root->SetActive(true);
        GameObject* wall = GameObject::Create("Wall");
        wall->layer = w.layers.wall;
        wall->transform()->SetPosition(Vec3(6, 0, 0));
        wall->AddComponent<BoxCollider>()->SetSize(Vec3(1.5f, 1.f, 1.5f));
        w.Begin();  // the manager readies the army: the block is built
    }
    std::vector<Stickman*> Soldiers() const {
        std::vector<Stickman*> out;
        for (Transform* t : pc->armyParent->children())
            if (auto* s = t->gameObject()->GetComponent<Stickman>(); s && !s->isDead) out.push_back(s);
        return out;
    }

    ArmyWorld w;
    PlayerController* pc = nullptr;
    CrowdArmy* crowd = nullptr;
};

TEST(CrowdArmy, CountsTheBlockAndEveryCopy) {
    CrowdArmyWorld c;
    ASSERT_EQ(c.Soldiers().size(), 4u);
    EXPECT_EQ(c.crowd->currentArmyCount, 4);
    EXPECT_EQ(GameManager::armies.playerCount(), 4);
    c.pc->MultiplyByValue(3);
    EXPECT_EQ(c.crowd->currentArmyCount, 8);  // two sources this frame
    ASSERT_TRUE(c.w.RunUntil([&] { return c.Soldiers().size() == 12; }, 60));
    EXPECT_EQ(c.crowd->currentArmyCount, 12);
    // The joined copies are children and copies at once: the army lists each soldier once, in
    // child order.
    EXPECT_EQ(c.crowd->Soldiers(), c.Soldiers());
}

TEST(CrowdArmy, SwipesMoveTheCrowdOnlyInPlay) {
    CrowdArmyWorld c;
    c.w.gm->gameState = GameState::MainMenu;
    c.crowd->Swipe(MoveDirection::RIGHT);
    EXPECT_FALSE(c.pc->isMoving);
    c.w.gm->gameState = GameState::InGame;
    c.crowd->Swipe(MoveDirection::RIGHT);
    EXPECT_TRUE(c.pc->isMoving);
    EXPECT_EQ(c.pc->currentPosition, Vec3(5, 0, 0));
}

TEST(CrowdArmy, TheLastSoldierLostLosesTheRun) {
    CrowdArmyWorld c;
    c.crowd->Swipe(MoveDirection::RIGHT);
    const std::vector<Stickman*> soldiers = c.Soldiers();
    for (size_t i = 0; i + 1 < soldiers.size(); ++i) soldiers[i]->Kill(DeathType::Obstacle, 100, false);
    EXPECT_EQ(c.crowd->currentArmyCount, 1);
    EXPECT_EQ(c.w.gm->gameState, GameState::InGame);
    soldiers.back()->Kill(DeathType::Obstacle, 100, false);
    EXPECT_EQ(c.crowd->currentArmyCount, 0);
    EXPECT_EQ(c.w.gm->gameState, GameState::Lose);
    EXPECT_FALSE(c.pc->isMoving);
}

}  // namespace
}  // namespace tt::game::testing
