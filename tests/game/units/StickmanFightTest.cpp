// The soldier in the fight: the giant's smash and its pushes, the troops' attack on the giant once
// the escort is gone, the animation relay, and the enemies' celebration.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/crowd/Follower.h"
#include "game/elements/AnimationTrigger.h"
#include "game/units/FightFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace tt::game::testing {
namespace {

// Collects the living troops of the train's own holder first and then those of each car in the
// tail. Before the fight is started properly the troops still stand under these holders and not
// under the player's node.
std::vector<Stickman*> CarTroops(FightWorld& f) {
    std::vector<Stickman*> out = FightWorld::Units(f.train()->myTroopsHolder->troopsParent.get());
    for (const Ref<Follower>& car : f.train()->tail)
        for (Stickman* s : FightWorld::Units(car->myTroopsHolder->troopsParent.get())) out.push_back(s);
    return out;
}

// Fifteen troops on their cars around a giant moved onto the train, in the fight.
struct SmashWorld {
    // The state is set directly instead of through StartFight, so the troops stay packed on their
    // cars. The giant is then put among them, 0.75 behind the train's position, with a radius of 3
    // that covers all fifteen.
    SmashWorld() : f({.troops = 15, .enemies = 0, .boss = true, .army = "giant = true"}) {
        f.gm()->gameState = GameState::Fight;
        giant = f.gm()->GetGiantStickman();
        giant->transform()->SetPosition(f.train()->transform()->position() + Vec3(0, 0, -0.75f));
        giant->detectionRadius = 3.f;
        troops = CarTroops(f);
    }
    FightWorld f;
    Stickman* giant = nullptr;
    std::vector<Stickman*> troops;
};

TEST(GiantHit, KillsUpToItsAmountAndPushesEveryoneInReach) {
    SmashWorld w;
    ASSERT_NE(w.giant, nullptr);
    ASSERT_EQ(w.troops.size(), 15u);
    ASSERT_EQ(w.giant->giantSmashKillAmount, 10);
    // A cooldown other than zero is set first, so that finding zero afterwards proves the push
    // reached the unit.
    for (Stickman* s : w.troops) s->SetAttackCoolDown(1.f);
    // Units with a body are thrown back by it; the others are set back on the mesh.
    for (size_t i = 0; i < w.troops.size(); i += 2) w.troops[i]->AddRemoveCustomRb(true);
    // The frame run below may destroy the dead, after which the raw pointers must not be read. A
    // Ref turns empty instead, and the last loop skips it.
    std::vector<Ref<Stickman>> refs(w.troops.begin(), w.troops.end());

    w.giant->GiantHit();
    // Counted before any frame runs, while the killed units can still be read. Ten of fifteen die,
    // which leaves five in the train's count.
    int dead = 0;
    for (Stickman* s : w.troops) dead += s->isDead ? 1 : 0;
    EXPECT_EQ(dead, 10);
    EXPECT_EQ(w.f.train()->currentArmyCount, 5);
    for (Stickman* s : w.troops) EXPECT_EQ(s->GetAttackCoolDown(), 0.f) << "every unit found is pushed";
    w.f.world.Frames(1);
    const Vec3 g = w.giant->transform()->position();
    int thrown = 0;
    for (const Ref<Stickman>& r : refs) {
        Stickman* s = r.get();
        if (!s || !s->GetTempRb()) continue;
        const Vec3 v = s->GetTempRb()->velocity;
        Vec3 away = s->transform()->position() - g;
        away.y = 0;
        // Both directions are unit vectors, so a product above 0.9 means the throw points within
        // about 26 degrees of straight away from the giant.
        EXPECT_GT(glm::dot(math::Normalized(v), math::Normalized(away)), 0.9f);
        EXPECT_NEAR(v.y, 0.f, 1e-4f);
        ++thrown;
    }
    // The loop skips units that are gone or have no body. Without this check it could pass without
    // having compared a single throw.
    EXPECT_GT(thrown, 0) << "a survivor with a body";
}

TEST(GiantHit, ReachesTheGiantOnlyThroughTheRelaysKnownEvent) {
    SmashWorld w;
    auto* relay = w.giant->gameObject()->GetComponent<AnimationTrigger>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->connectedStickman.get(), w.giant);
    LogCapture log;
    // Two letters are swapped, so the name matches no event. The relay must log one error that
    // quotes it and leave all 15 troops alive.
    relay->OnAnimationEvent("GiantSwordHti");
    EXPECT_EQ(w.f.train()->currentArmyCount, 15);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("GiantSwordHti"), std::string::npos);
    // The right name smashes within the call, with no frame needed: 15 - 10 = 5.
    relay->OnAnimationEvent("GiantSwordHit");
    EXPECT_EQ(w.f.train()->currentArmyCount, 5);
}

TEST(GiantHit, TheSwingAnimationsImpactSmashes) {
    SmashWorld w;
    w.giant->FightAI(false);
    // The giant sees troops in reach, swings, and its animation calls the smash at the impact.
    ASSERT_TRUE(w.f.RunUntil([&] { return w.f.train()->currentArmyCount < 15; }, 120));
    // The wait ends at the first drop in the count, so finding 5 here shows that all ten deaths
    // come from one blow.
    EXPECT_EQ(w.f.train()->currentArmyCount, 5);
    EXPECT_EQ(w.giant->myAnimator->currentStateName(), "Sword Attack");
}

TEST(GetPushedBack, ATroopWalkingOnTheMeshIsSetBackAwayFromThePusher) {
    FightWorld f({.troops = 4, .enemies = 1, .army = "distance = 20"});
    f.gm()->StartFight();
    f.world.Frames(20);
    Stickman* troop = FightWorld::Units(f.playerNode()).front();
    // An enabled agent and no temporary body are what select the set-back on the mesh. With a body
    // the troop would be thrown instead.
    ASSERT_TRUE(troop->myNavMeshAgent->enabled());
    ASSERT_EQ(troop->GetTempRb(), nullptr);
    troop->SetAttackCoolDown(1.f);
    const Vec3 before = troop->transform()->position();
    // The pusher is 1 ahead in z and 5 above. With the height dropped, the push points straight
    // along -z and the troop ends 1 unit back. If height counted, the direction would be mostly
    // downward, with a z share of only about 0.2.
    troop->GetPushedBack(before + Vec3(0, 5, 1), 5.f);  // the pusher's height does not count
    const Vec3 after = troop->transform()->position();
    EXPECT_NEAR(after.z, before.z - 1.f, 0.05f);
    EXPECT_NEAR(after.x, before.x, 0.05f);
    EXPECT_EQ(troop->GetAttackCoolDown(), 0.f);
}

TEST(BossFight, TroopsWaitForTheEscortThenHitAtMostOncePerSecond) {
    // The tiny detection radius keeps the giant from finding troops to smash, and 1000 health
    // keeps it alive through the whole measurement, so its health changes only through the troops'
    // hits.
    FightWorld f({.troops = 12,
                  .enemies = 3,
                  .boss = true,
                  .army = "giant = true\ngiantHealth = 1000\ngiantDetectionRadius = 0.01\ndistance = 8"});
    Stickman* giant = f.gm()->GetGiantStickman();
    ASSERT_NE(giant, nullptr);
    f.gm()->StartFight();
    // The escort is held back at the far end of the arena.
    std::vector<Stickman*> escort;
    for (Stickman* s : FightWorld::Units(f.enemyNode()))
        if (!s->isGiant) escort.push_back(s);
    ASSERT_EQ(escort.size(), 3u);
    // Stopped agents keep the escort away from the troops, so no contact can kill it before the
    // first check.
    for (Stickman* s : escort) s->myNavMeshAgent->isStopped = true;
    f.world.Frames(180);
    EXPECT_EQ(giant->health, 1000.f) << "no hit while the escort lives";
    for (Stickman* s : FightWorld::Units(f.playerNode())) EXPECT_EQ(s->GetTempRb(), nullptr);

    for (Stickman* s : escort) Destroy(s->gameObject());
    ASSERT_TRUE(f.RunUntil([&] { return giant->health < 1000.f; }, 600));
    // Taken right after the first hit. Each hit costs 1 health, so one round of hits takes at most
    // this much, and fewer troops later on would only lower the real figure.
    const int troops = static_cast<int>(FightWorld::Units(f.playerNode()).size());
    std::vector<float> health{giant->health};
    for (int i = 0; i < 240; ++i) {
        f.world.Frames(1);
        health.push_back(giant->health);
    }
    // Any 59 frames (under a second) hold at most one hit of each troop.
    for (size_t i = 59; i < health.size(); ++i)
        EXPECT_LE(health[i - 59] - health[i], troops) << "frame " << i;
    // The upper bound alone would also hold if the attack stopped after one hit. More than a full
    // round must land within the 240 frames.
    EXPECT_LT(health.back(), health.front() - troops) << "the troops keep hitting";
}

TEST(BossFight, AGiantKilledByTheTroopsWinsTheFight) {
    FightWorld f({.troops = 12, .enemies = 0, .boss = true, .army = "giant = true\ngiantHealth = 6"});
    f.gm()->StartFight();
    // The wait ends on any state other than Fight, so a lost fight fails at the next line at once
    // instead of using up all 900 frames.
    ASSERT_TRUE(f.RunUntil([&] { return f.gm()->gameState != GameState::Fight; }, 60 * 15));
    EXPECT_EQ(f.gm()->gameState, GameState::BonusCrates);
    // The manager must drop its reference to the dead giant, so that later callers see null.
    EXPECT_EQ(f.gm()->GetGiantStickman(), nullptr);
}

TEST(Celebrate, EnemiesAndTheGiantCelebrateWhenThePlayerLoses) {
    FightWorld f({.troops = 3, .enemies = 12, .boss = true, .army = "giant = true"});
    f.gm()->StartFight();
    ASSERT_TRUE(f.RunUntil([&] { return f.gm()->gameState == GameState::Lose; }, 60 * 15));
    // The state changes first; these frames give the celebration time to reach every unit's
    // Animator.
    f.world.Frames(20);
    for (Stickman* s : FightWorld::Units(f.enemyNode())) {
        EXPECT_EQ(s->myAnimator->currentStateName(), "Victory") << s->gameObject()->name;
        // Only the ordinary enemies are required to have their agent switched off. The giant's is
        // left unchecked.
        if (!s->isGiant) {
            EXPECT_FALSE(s->myNavMeshAgent->enabled());
        }
    }
}

}  // namespace
}  // namespace tt::game::testing
