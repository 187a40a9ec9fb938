// The enemy army at the level's start (fake units by attempts, with their cap; the shape) and the
// charge that marks more fake units.

#include <gtest/gtest.h>

#include <cmath>

#include "game/units/FightFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace tt::game::testing {
namespace {

// Builds small fights and checks how the enemy army is set up, how part of it is marked as fake,
// and how it is counted. The marks are made in child order, first from the number of attempts at
// the level's start and then from the extra count passed to StartFight. The tests therefore read
// the units back in that same order and check where the marks lie, not just how many there are.
TEST(BossManagerStart, FakeUnitsGrowWithTheAttemptsUpToTheCap) {
    struct Case {
        int enemies;
        int attempt;
        int castleRaid;
        int fakes;
        const char* line;  // "" for none
        bool ultra;
    };
    // With 100 enemies, attempts 4 to 7 give 20, 40, 60 and 70 fakes, and attempt 9 stays at 70.
    // The castle raid figure is added on top, even past that cap: 70 + 5 = 75. With 25 enemies,
    // attempt 5 gives none of its own, so only the raid's 4 remain.
    const Case cases[] = {
        {100, 1, 0, 0, "", false},        {100, 3, 0, 0, "", false},        {100, 4, 0, 20, "easy 1", false},
        {100, 5, 0, 40, "easy 2", false}, {100, 6, 0, 60, "easy 3", false}, {100, 7, 0, 70, "easy 4", true},
        {100, 9, 0, 70, "easy 4", true},  {100, 6, 5, 65, "easy 3", false}, {100, 7, 5, 75, "easy 4", true},
        {25, 1, 0, 0, "", true},          {25, 5, 0, 0, "easy 2", true},    {25, 5, 4, 4, "easy 2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enemies) + " enemies, attempt " + std::to_string(c.attempt) +
                     ", castle raid " + std::to_string(c.castleRaid));
        // Must exist before the world is built, because the lines it counts are logged while the
        // level starts.
        LogCapture log;
        FightWorld f({.enemies = c.enemies,
                      .bossTable = "castleRaidFakeTroops = " + std::to_string(c.castleRaid),
                      .attempt = c.attempt});
        EXPECT_EQ(f.boss()->numOfFakeTroopsDefault, c.fakes);
        // The fakes from attempts are kept in their own field; this one, which the table can set,
        // stays at 0.
        EXPECT_EQ(f.boss()->numOfFakeTroops, 0);
        const auto units = FightWorld::Units(f.enemyNode());
        ASSERT_EQ(static_cast<int>(units.size()), c.enemies);
        // The first ones in child order are the fake ones.
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ(units[i]->GetFakeTroop(), static_cast<int>(i) < c.fakes) << "unit " << i;
        // The actual count leaves the fakes out: 100 enemies at attempt 4 give 80.
        EXPECT_EQ(f.boss()->GetActualTroopsCount(), c.enemies - c.fakes);
        // Checks the other labels too, so a case fails if a second difficulty line is logged
        // beside the expected one.
        for (const char* easy : {"easy 1", "easy 2", "easy 3", "easy 4"})
            EXPECT_EQ(log.Count(easy), std::string(easy) == c.line ? 1 : 0) << easy;
        EXPECT_EQ(log.Count("easy ultra"), c.ultra ? 1 : 0);
    }
}

TEST(BossManagerStartFight, ExtraFakesComeFromTheFrontAfterTheFakeOnes) {
    FightWorld f({.enemies = 40, .bossTable = "numOfFakeTroops = 3"});
    ASSERT_EQ(FightWorld::Fakes(FightWorld::Units(f.enemyNode())), 3);
    f.gm()->gameState = GameState::Fight;
    // Three units are fake already, so five more must reach index 7 and make eight. Marking from
    // index 0 without skipping those three would leave only five.
    f.boss()->StartFight(false, 5);
    const auto units = FightWorld::Units(f.enemyNode());
    for (size_t i = 0; i < units.size(); ++i) EXPECT_EQ(units[i]->GetFakeTroop(), i < 8) << "unit " << i;
    for (Stickman* s : units) EXPECT_TRUE(s->myNavMeshAgent->enabled());
    // None or fewer: nothing more is marked.
    f.boss()->StartFight(false, 0);
    // A negative count does not take marks away either: the total stays at 8.
    f.boss()->StartFight(false, -3);
    EXPECT_EQ(FightWorld::Fakes(FightWorld::Units(f.enemyNode())), 8);
}

TEST(BossManagerStartFight, SkipsUnitsKilledBeforeTheFight) {
    FightWorld f({.enemies = 6});
    auto units = FightWorld::Units(f.enemyNode());
    units[0]->Kill(DeathType::Obstacle, 10.f, false);
    units[1]->Kill(DeathType::Obstacle, 10.f, false);
    // One frame passes after the kills before the fight starts and the living units are listed
    // again.
    f.world.Frames(1);
    f.gm()->gameState = GameState::Fight;
    f.boss()->StartFight(false, 2);
    // The two marks went to the living units at the front.
    const auto alive = FightWorld::Units(f.enemyNode());
    ASSERT_EQ(alive.size(), 4u);
    // Had a mark been spent on a dead unit, one of the first two living ones would be left without
    // it.
    EXPECT_TRUE(alive[0]->GetFakeTroop());
    EXPECT_TRUE(alive[1]->GetFakeTroop());
    EXPECT_FALSE(alive[2]->GetFakeTroop());
}

TEST(BossManagerShape, TheArmyTakesTheOutlineOfTheShape) {
    FightWorld f({.enemies = 40, .army = "shape = \"Circle\"\nshapeSize = [1.5, 1, 1.5]\nspacing = 0.6"});
    const Transform* shape = FindWithTag("Boss Shapes")->transform()->children().front();
    const Vec3 centre = shape->position();
    int onOutline = 0;
    for (Stickman* s : FightWorld::Units(f.enemyNode())) {
        const Vec3 p = s->transform()->position();
        // Distance in the ground plane only; height is checked separately. The shape is 1.5 across
        // x and z from its centre, so no unit may stand farther out than that.
        const float r = std::hypot(p.x - centre.x, p.z - centre.z);
        EXPECT_LE(r, 1.5f + 1e-3f);
        onOutline += std::fabs(r - 1.5f) < 1e-3f ? 1 : 0;
        EXPECT_NEAR(p.y, 0.f, 0.1f);  // the unit's own height is kept
    }
    // More than half of the 40 units must stand on the rim itself; the rest may be anywhere
    // inside.
    EXPECT_GT(onOutline, 20);
    // The shape's collider ends up switched off, so it cannot get in the way of the units standing
    // in it.
    EXPECT_FALSE(shape->gameObject()->GetComponent<Collider>()->enabled());
}

TEST(BossManagerCount, TheTextFollowsTheLivingUnits) {
    FightWorld f({.enemies = 7});
    BossManager* boss = f.boss();
    ASSERT_TRUE(boss->troopsCountText);
    EXPECT_FALSE(boss->troopsCountPanel->activeSelf());  // the count text is off by default
    // With the flag changed after the level has started, the text needs one explicit update. After
    // the kill below it has to follow without another call.
    f.gm()->isShowAIcountText = true;
    boss->UpdateTroopsText();
    EXPECT_EQ(boss->troopsCountText->text, "7");
    FightWorld::Units(f.enemyNode()).front()->Kill(DeathType::Boss, 1.f, false);
    EXPECT_EQ(boss->troopsCountText->text, "6");
}

TEST(BossManagerStart, UnitsPlacedOnTheMapJoinTheArmyWithTheGiantLast) {
    // Three units from the army, two from the "e" cells and one giant from "G" make six. The
    // army's own giant is turned off, so the only one comes from the map.
    FightWorld f({.enemies = 3,
                  .map = "F\nG\ne\ne\n.\nS\n",
                  .extra = "[legend]\nG = \"giant\"",
                  .army = "giant = false"});
    const auto units = FightWorld::Units(f.enemyNode());
    ASSERT_EQ(units.size(), 6u);
    EXPECT_EQ(f.boss()->bossTroops.size(), 6u);
    for (size_t i = 0; i + 1 < units.size(); ++i) EXPECT_FALSE(units[i]->isGiant) << i;
    // "G" stands before both "e" cells in the map, so being last is not simply the order in which
    // the map was read.
    EXPECT_TRUE(units.back()->isGiant);
    EXPECT_EQ(f.gm()->GetGiantStickman(), units.back());
}

}  // namespace
}  // namespace tt::game::testing
