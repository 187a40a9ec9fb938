// The fight's start and end on the game manager: how many fake troops each side gets, the release
// of the army, and the watch that decides the outcome.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "game/units/FightFixture.h"
#include "platform/core/Random.h"

namespace tt::game::testing {
namespace {

// Surplus is the player's soldiers minus the enemies. In the control group on a normal level, 76
// to 109 fakes between a quarter and a third of it on the player's side, rounded down: 90 gives 22
// to 30, and 109 gives 27 to 36. Boss levels and breakable crates take 2 to 2.5 times the surplus
// for the enemy side, at most 50, so 10 gives 20 to 25 and 40 gives 50. A negative surplus comes
// back unchanged as extra, with no player fakes.
TEST(FightFakeTroops, EachGroupAndLevelTypeStaysWithinItsRandomBounds) {
    struct Case {
        const char* name;
        PlayerABGroup group;
        LevelType type;
        int surplus;
        int extraMin, extraMax;
        int playerMin, playerMax;
    };
    // The pairs 75/76 and 109/110 pin both edges of the middle band. Moving a threshold by one
    // breaks one of these rows.
    const Case cases[] = {
        {"fewer soldiers than enemies: nobody", PlayerABGroup::Control, LevelType::NORMAL, -7, -7, -7, 0, 0},
        {"equal counts count as one", PlayerABGroup::Control, LevelType::NORMAL, 0, 1, 1, 0, 0},
        {"control, small surplus", PlayerABGroup::Control, LevelType::NORMAL, 75, 1, 1, 0, 0},
        {"control, middle surplus fakes players", PlayerABGroup::Control, LevelType::NORMAL, 90, 1, 1, 22,
         30},
        {"control, middle surplus lower edge", PlayerABGroup::Control, LevelType::NORMAL, 76, 1, 1, 19, 25},
        {"control, middle surplus upper edge", PlayerABGroup::Control, LevelType::NORMAL, 109, 1, 1, 27, 36},
        {"control, large surplus", PlayerABGroup::Control, LevelType::NORMAL, 110, 50, 50, 0, 0},
        {"control, bonus level as normal", PlayerABGroup::Control, LevelType::BONUS, 200, 50, 50, 0, 0},
        {"control, boss level", PlayerABGroup::Control, LevelType::BOSS, 10, 20, 25, 0, 0},
        {"control, boss level capped", PlayerABGroup::Control, LevelType::BOSS, 40, 50, 50, 0, 0},
        {"control, boss level, equal counts", PlayerABGroup::Control, LevelType::BOSS, 0, 2, 2, 0, 0},
        {"breakable crates", PlayerABGroup::BreakableCrates, LevelType::NORMAL, 10, 20, 25, 0, 0},
        {"breakable crates capped", PlayerABGroup::BreakableCrates, LevelType::NORMAL, 90, 50, 50, 0, 0},
        {"end jump: no factor, no cap", PlayerABGroup::ab_end_jump, LevelType::NORMAL, 200, 200, 200, 0, 0},
        {"end jump, fewer soldiers", PlayerABGroup::ab_end_jump, LevelType::BOSS, -3, -3, -3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each minimum starts at the largest int and each maximum at the smallest, so the first
        // draw replaces all four.
        int lo = INT_MAX, hi = INT_MIN, plo = INT_MAX, phi = INT_MIN;
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            // A new seed before each draw makes the result depend on the seed alone, not on the
            // cases that ran earlier.
            Random::InitState(seed);
            const GameManager::FightFakes f = GameManager::FightFakeTroops(c.group, c.type, c.surplus);
            lo = std::min(lo, f.extra);
            hi = std::max(hi, f.extra);
            plo = std::min(plo, f.playerFakes);
            phi = std::max(phi, f.playerFakes);
        }
        // The draws stay inside each range and cover it: the top needs the factor's exact bound,
        // so it is reached to within one.
        EXPECT_EQ(lo, c.extraMin);
        EXPECT_LE(hi, c.extraMax);
        EXPECT_GE(hi, c.extraMax - 1);
        EXPECT_EQ(plo, c.playerMin);
        EXPECT_LE(phi, c.playerMax);
        EXPECT_GE(phi, c.playerMax - 1);
    }
}

// Zero is treated as one, and 2 to 2.5 rounds down to 2 for every draw. For 60 even the smallest
// factor gives 120, so the cap of 50 always applies. A negative count is handed back without a
// factor.
TEST(FightFakeTroops, FromADrawEveryGroupUsesTheCappedFactor) {
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        Random::InitState(seed);
        const int ten = GameManager::DrawFakeTroops(10);
        EXPECT_GE(ten, 20);
        EXPECT_LE(ten, 25);
        EXPECT_EQ(GameManager::DrawFakeTroops(0), 2);
        EXPECT_EQ(GameManager::DrawFakeTroops(60), 50);
        EXPECT_EQ(GameManager::DrawFakeTroops(-4), -4);
    }
}

TEST(StartFight, ReleasesTheArmyAndMarksFakesOnBothSides) {
    // Control group, normal level, 120 against 30 real enemies: d = 90.
    FightWorld f({.troops = 120, .enemies = 30});
    // These two counts are what the surplus of 90 rests on. If the fixture built other numbers,
    // the bounds below would mean nothing.
    ASSERT_EQ(f.train()->currentArmyCount, 120);
    ASSERT_EQ(f.boss()->GetActualTroopsCount(), 30);
    f.gm()->StartFight();
    EXPECT_EQ(f.gm()->gameState, GameState::Fight);
    // The cameras have to be swapped by the call itself, as no frame runs in this test after
    // StartFight.
    EXPECT_EQ(f.gm()->fightCamera->activeSelf(), true);
    EXPECT_EQ(f.gm()->playerCamera->activeSelf(), false);

    const std::vector<Stickman*> troops = FightWorld::Units(f.playerNode());
    // All 120 soldiers must already hang under the player node, so none may wait for a later frame
    // to leave its car.
    ASSERT_EQ(troops.size(), 120u);
    for (size_t i = 0; i < 10; ++i) EXPECT_FALSE(troops[i]->GetFakeTroop()) << "child " << i;
    const int fakes = FightWorld::Fakes(troops);
    // The range is 90 / 4 = 22.5, rounded down, up to 90 / 3 = 30.
    EXPECT_GE(fakes, 22);
    EXPECT_LE(fakes, 30);
    // The fakes are the children right after the first ten.
    for (size_t i = 10; i < troops.size(); ++i)
        EXPECT_EQ(troops[i]->GetFakeTroop(), static_cast<int>(i) < 10 + fakes) << "child " << i;
    // A surplus of 90 is below 110, so the enemy side gets a single fake. It is one of the 30
    // existing enemies, not an added one.
    EXPECT_EQ(FightWorld::Fakes(FightWorld::Units(f.enemyNode())), 1);
    // Every car is empty: the soldiers left them in the call.
    EXPECT_EQ(f.train()->myTroopsHolder->troopsParent->childCount(), 0);
}

// The last row fixes the order of the two checks: with both nodes empty the player loses, so the
// player node must be tested before the enemy node can end the fight as a win.
TEST(FightWatch, DecidesOnTheTwoNodesAndALossComesFirst) {
    struct Case {
        const char* name;
        bool wipePlayers, wipeEnemies;
        GameState outcome;
    };
    const Case cases[] = {
        {"the enemy node empties: the bonus phase begins", false, true, GameState::BonusCrates},
        {"the player node empties", true, false, GameState::Lose},
        {"both empty in the same frame", true, true, GameState::Lose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FightWorld f({.troops = 8, .enemies = 6});
        f.gm()->StartFight();
        // A frame with both sides still standing shows that the watch does not end the fight
        // early. Without it, the outcome below might not come from the emptied node.
        f.world.Frames(1);
        ASSERT_EQ(f.gm()->gameState, GameState::Fight);
        if (c.wipePlayers)
            for (Stickman* s : FightWorld::Units(f.playerNode())) Destroy(s->gameObject());
        if (c.wipeEnemies)
            for (Stickman* s : FightWorld::Units(f.enemyNode())) Destroy(s->gameObject());
        // Two frames leave room for the destroyed units to go and for the watch to see the empty
        // node.
        f.world.Frames(2);
        EXPECT_EQ(f.gm()->gameState, c.outcome);
        // Only a loss is expected to report the level as finished at this point; a win goes on to
        // the bonus phase instead.
        if (c.outcome == GameState::Lose) {
            const auto& calls = f.world.sdk->log.calls();
            auto it = std::find_if(calls.begin(), calls.end(),
                                   [](const auto& e) { return e["call"] == "levelFinished"; });
            // Has to stop the case here, because the next lines read through the iterator.
            ASSERT_NE(it, calls.end());
            EXPECT_EQ((*it)["success"], false);
            EXPECT_EQ((*it)["properties"]["Reason"], "Fight");
        }
    }
}

// The surplus of 2 makes one of the ten enemies fake. The nine real ones each take a soldier with
// them, which leaves 12 - 9 = 3.
TEST(FightWatch, AnEvenFightIsFoughtToItsEndByContact) {
    // 12 against 10 with one fake enemy: the real pairs trade, the fake dies alone.
    FightWorld f({.troops = 12, .enemies = 10});
    f.gm()->StartFight();
    // The limit makes a fight that never settles fail the test instead of running on.
    ASSERT_TRUE(f.RunUntil([&] { return f.gm()->gameState != GameState::Fight; }, 60 * 20));
    EXPECT_EQ(f.gm()->gameState, GameState::BonusCrates);
    EXPECT_EQ(f.train()->currentArmyCount, 3);
    // The army count and the units under the node are kept separately, so both must have followed
    // the deaths.
    EXPECT_EQ(FightWorld::Units(f.playerNode()).size(), 3u);
}

// This charge sets the same Fight state as StartFight, but the player camera stays on and nothing
// decides an outcome. Code that sees the Fight state therefore cannot assume that a watch is
// running.
TEST(AllEnemiesAttackLeader, StartsTheChargeOnceWithoutTheWatch) {
    FightWorld f({.troops = 6, .enemies = 4});
    f.gm()->AllEnemiesAttackLeader();
    EXPECT_EQ(f.gm()->gameState, GameState::Fight);
    EXPECT_EQ(f.gm()->playerCamera->activeSelf(), true);  // no camera change
    // The leader's position is read before any frame runs, so it is still the place the enemies
    // were sent to.
    const Vec3 leader = f.train()->myTroopsHolder->GetCurrentLeader()->transform()->position();
    for (Stickman* s : FightWorld::Units(f.enemyNode()))
        EXPECT_LT(math::Distance(s->myNavMeshAgent->destination(), leader), 0.5f);
    // No watch: emptying the enemy node ends nothing.
    for (Stickman* s : FightWorld::Units(f.enemyNode())) Destroy(s->gameObject());
    // Three frames are one more than the watch is given in the test of the two nodes, so a running
    // watch would have changed the state by now.
    f.world.Frames(3);
    EXPECT_EQ(f.gm()->gameState, GameState::Fight);
}

}  // namespace
}  // namespace tt::game::testing
