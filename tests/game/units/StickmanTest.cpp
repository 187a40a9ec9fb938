// The soldier: who hears of each death, the contact rule, the leader, reactions to the train.

#include <gtest/gtest.h>

#include <string>

#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "support/ArmyFixture.h"

namespace tt::game::testing {
namespace {

// A world with a train of `troops` soldiers (4 a car) on a strip, in play.
struct UnitWorld {
    // With four places in the head, the default four soldiers fill it exactly, so the next one
    // added goes to the first car. More than four spill into the cars from the start.
    explicit UnitWorld(int troops = 4) : w({.headCapacity = 4, .carCapacity = 4, .initialTroops = troops}) {
        w.Strip(0, 3);
        w.Build();
        w.Begin();
        w.Frames(40);  // past the pop-in, so colliders have their full size
    }
    // Looks only at the head's soldiers, and at() throws if the index is beyond them.
    Stickman* Troop(size_t i = 0) { return ArmyWorld::Troops(w.headHolder).at(i); }

    // A loose unit with a trigger collider, standing at `p`.
    Stickman* Unit(const std::string& name, Vec3 p, bool ai, bool fake = false) {
        GameObject* go = Instantiate(*w.soldierTemplate, p, Quat(1, 0, 0, 0));
        go->name = name;
        go->layer = Layers::kDefault;  // touches the troops' layer
        auto* s = go->GetComponent<Stickman>();
        // The flags are set before the unit's first frame, because its initialisation and its
        // first contacts happen then and depend on them.
        s->isAI = ai;
        if (fake) s->SetFakeTroop();
        return s;
    }
    ArmyWorld w;
};

TEST(StickmanKill, WhoIsToldDependsOnTheStateAndTheCause) {
    struct Case {
        const char* name;
        GameState state;
        DeathType type;
        bool giantKill;
        // How far the train's army count falls.
        int countDrop;
        // Whether the holder stops counting the soldier: 4 becomes 3. In the bonus and fight
        // states it stays at 4 although the soldier is gone.
        bool freesSpot;
    };
    // The last two rows share state and cause and differ only in the giant flag and the damage.
    // The smash lowers the train's count at once, while the ordinary enemy hit leaves it alone, so
    // a caller of the latter has to handle the count itself.
    const Case cases[] = {
        {"obstacle in play", GameState::InGame, DeathType::Obstacle, false, 1, true},
        {"subtractor in play", GameState::InGame, DeathType::Subtractor, false, 1, true},
        {"bonus crate", GameState::BonusCrates, DeathType::BonusCrate, false, 0, false},
        {"giant smash in the fight", GameState::Fight, DeathType::Boss, true, 1, false},
        {"enemy hit in the fight", GameState::Fight, DeathType::Boss, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitWorld u;
        Stickman* s = u.Troop(1);
        // Checked first, since the later check that the soldier no longer listens would mean
        // nothing if it never had.
        ASSERT_TRUE(s->IsListeningToTrain());
        // Changed only after the world has started in play, so that the soldiers are set up and
        // subscribed in the usual way.
        u.w.gm->gameState = c.state;
        const int before = u.w.train->currentArmyCount;
        s->Kill(c.type, c.giantKill ? 2.f : 100.f, c.giantKill);
        EXPECT_TRUE(s->isDead);
        EXPECT_EQ(u.w.train->currentArmyCount, before - c.countDrop);
        EXPECT_EQ(u.w.headHolder->CountedTroops(), c.freesSpot ? 3 : 4);
        // Unsubscribed on every death, so the train's events never reach it.
        EXPECT_FALSE(s->IsListeningToTrain());
        // Four soldiers listened and one left, so exactly three remain. A lower number would mean
        // that a death also removed others.
        EXPECT_EQ(u.w.train->movingEvent.Count(), 3u);
        u.w.Frame();
        EXPECT_EQ(ArmyWorld::Troops(u.w.headHolder).size(), 3u);
        u.w.train->movingEvent.Invoke();  // reaches only the living
    }
}

TEST(StickmanKill, DamageBelowHealthOnlyHurtsAndTheGiantBarFollows) {
    UnitWorld u;
    Stickman* giant = u.Unit("Giant", ArmyWorld::At(3, 0), true);
    // The flag, the health and the bar must be in place before the frame below, because
    // initialisation registers the giant and fills the bar from them.
    giant->isGiant = true;
    giant->health = 10;
    auto* barObject = GameObject::Create("Bar");
    giant->healthBar = barObject->AddComponent<Image>();
    u.w.Frame();  // StickManInit: registers the giant, full bar
    EXPECT_EQ(u.w.gm->GetGiantStickman(), giant);
    for (int hit = 1; hit <= 9; ++hit) {
        giant->Kill(DeathType::Boss, 1, false);
        // Each hit takes 1 of 10 health, so the bar loses a tenth: after three hits it shows 0.7.
        EXPECT_NEAR(giant->healthBar->fillAmount, 1.f - 0.1f * static_cast<float>(hit), 1e-5f);
        EXPECT_FALSE(giant->isDead);
    }
    // The tenth hit brings health to exactly zero, and that already kills.
    giant->Kill(DeathType::Boss, 1, false);
    EXPECT_TRUE(giant->isDead);
    // Read after the death, so the comparison covers only the second, useless blow.
    const int count = u.w.train->currentArmyCount;
    giant->Kill(DeathType::Boss, 1, false);  // dead: nothing more
    EXPECT_EQ(u.w.train->currentArmyCount, count);
}

TEST(StickmanContact, InTheFightFakeUnitsDieAlone) {
    struct Case {
        const char* name;
        // A fake unit dies without taking a real opponent with it. Two units of the same kind take
        // each other.
        bool enemyFake, troopFake;
        bool enemyDies, troopDies;
        // Follows the troop's death alone: a fake troop lowers the count by 1 just as a real one
        // does.
        int countDrop;
    };
    const Case cases[] = {
        {"real meets real", false, false, true, true, 1},
        {"fake enemy meets real troop", true, false, true, false, 0},
        {"real enemy meets fake troop", false, true, false, true, 1},
        {"fake meets fake", true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitWorld u;
        Stickman* troop = u.Troop(0);
        if (c.troopFake) troop->SetFakeTroop();
        // The state is set before the enemy appears. Otherwise a contact could be judged by the
        // rule that holds outside the fight.
        u.w.gm->gameState = GameState::Fight;
        const int before = u.w.train->currentArmyCount;
        // The enemy is created right on top of the troop. Its collider grows with the pop-in, so
        // the contact may come some frames later.
        Stickman* enemy = u.Unit("Enemy", troop->transform()->position(), true, c.enemyFake);
        u.w.Frames(40);  // through the enemy's pop-in
        EXPECT_EQ(enemy->isDead, c.enemyDies);
        EXPECT_EQ(troop->isDead, c.troopDies);
        EXPECT_EQ(u.w.train->currentArmyCount, before - c.countDrop);
    }
}

TEST(StickmanContact, OutsideTheFightAnEnemyTradesItselfForASoldierUnlessTheLeaderIsProtected) {
    for (bool protectLeader : {false, true}) {
        SCOPED_TRACE(protectLeader);
        UnitWorld u;
        // The two flags are set in opposite senses: the leader is protected with isCPIMode on and
        // isLeaderCanBeKilled off, and can be killed with both reversed.
        u.w.gm->isCPIMode = protectLeader;
        u.w.gm->isLeaderCanBeKilled = !protectLeader;
        Stickman* leader = u.w.headHolder->GetCurrentLeader();
        ASSERT_NE(leader, nullptr);
        Stickman* enemy = u.Unit("Enemy", leader->transform()->position(), true);
        u.w.Frames(40);
        // Only the leader's fate differs between the two runs. Protection does not save the enemy,
        // which is used up either way.
        EXPECT_EQ(leader->isDead, !protectLeader);
        EXPECT_TRUE(enemy->isDead);  // one enemy takes one soldier at most
    }
}

TEST(StickmanContact, AnIdleRecruitJoinsOnceAndDisappears) {
    UnitWorld u;
    Stickman* troop = u.Troop(0);
    Stickman* recruit = u.Unit("Recruit", troop->transform()->position(), false);
    recruit->isIdleStickman = true;
    // The recruit is destroyed when it joins, so it is followed through a Ref, which then reads as
    // empty, and not through the raw pointer.
    const Ref<Stickman> recruitRef(recruit);
    // A second soldier in the same place: two contacts in one step.
    u.Unit("Other", troop->transform()->position(), false);
    const int before = u.w.train->currentArmyCount;
    u.w.Frames(3);
    EXPECT_FALSE(recruitRef);
    // Two soldiers touch the recruit but the count rises by one. The first contact has to mark it
    // as taken, as its object can outlast that step.
    EXPECT_EQ(u.w.train->currentArmyCount, before + 1);
}

TEST(StickmanLeader, CrownScaleAndRaisedSpot) {
    UnitWorld u;
    // Both settings are changed before SetLeader, which applies them at once; no frame runs before
    // the checks.
    u.w.gm->leaderScaleIncreaseFactor = 1.5f;
    u.w.gm->leaderYPosIncrease = 0.2f;
    Stickman* s = u.Troop(2);
    const Vec3 spot = s->GetOriginalPosition();
    s->SetLeader();
    EXPECT_TRUE(s->GetIsLeader());
    EXPECT_TRUE(s->myCrown->activeSelf());
    EXPECT_EQ(s->transform()->localScale(), s->GetOriginalScale() * 1.5f);
    // The raise goes into the stored spot and not just the current position, so anything that
    // later places the leader from that spot keeps the extra height.
    EXPECT_FLOAT_EQ(s->GetOriginalPosition().y, spot.y + 0.2f);
}

TEST(StickmanLeader, BecomingLeaderDuringThePopInEndsAtLeaderSize) {
    UnitWorld u;
    u.w.gm->leaderScaleIncreaseFactor = 2.f;
    // The head is full with four, so the fifth soldier lands in the first car and is the last in
    // its list.
    u.w.train->AddByValue(1, 1);
    Stickman* fresh = ArmyWorld::Troops(u.w.CarHolder(0)).back();
    u.w.Frames(3);
    EXPECT_NE(fresh->transform()->localScale(), fresh->GetOriginalScale());  // still popping in
    // The pop-in is still growing the soldier towards its ordinary size. If it kept that goal, it
    // would finish by overwriting the leader's doubled scale.
    fresh->SetLeader();
    u.w.Frames(60);
    EXPECT_EQ(fresh->transform()->localScale(), fresh->GetOriginalScale() * 2.f);
}

// A template's shared effect is made under a soldier the first time it shows, once, and goes
// with its particles; a leader and an enemy never make it.
TEST(StickmanPlusOne, MadeOnFirstShowOnceAndGoneWithItsParticles) {
    UnitWorld u;
    GameObject* fx = u.w.engine.CreateTemplate("Plus One");
    auto* ps = fx->AddComponent<ParticleSystem>();
    // One burst of 4 particles at time zero, each living 0.2 s, in a system 0.1 s long. All is
    // over within 0.3 s, and the stop action then destroys the object, well inside the 30 frames
    // below.
    ps->bursts = {{0.f, 4}};
    ps->duration = 0.1f;
    ps->startLifetime = {0.2f, 0.2f};
    ps->stopAction = ParticleStopAction::Destroy;
    auto* model = u.w.soldierTemplate->GetComponent<Stickman>();
    // The template's own effect is removed so that the prefab is the only source. This must
    // precede AddByValue, as new soldiers are made from the template.
    model->plus1Effect.Reset();
    model->plus1EffectPrefab = fx;

    u.w.train->AddByValue(1, 1);
    Stickman* fresh = ArmyWorld::Troops(u.w.CarHolder(0)).back();
    // A second Ref to the same object. It tells whether the effect itself was destroyed, apart
    // from what the soldier's own field says.
    const Ref<GameObject> shown = fresh->plus1Effect;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "Plus One");
    EXPECT_EQ(shown->transform()->parent(), fresh->transform());
    EXPECT_TRUE(shown->activeInHierarchy());
    fresh->MakePlus1Effect();
    EXPECT_EQ(fresh->plus1Effect, shown) << "shown once";
    u.w.Frames(30);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(fresh->plus1Effect);
    // The field is empty again, just as before the first show. The soldier must therefore remember
    // that it has shown the effect and cannot go by the field.
    fresh->MakePlus1Effect();
    EXPECT_FALSE(fresh->plus1Effect) << "not made again";

    u.w.train->AddByValue(1, 1);
    Stickman* leader = ArmyWorld::Troops(u.w.CarHolder(0)).back();
    // Makes sure the last soldier in the car is the newcomer and not the one that has already used
    // up its effect.
    ASSERT_NE(leader, fresh);
    leader->SetLeader();
    Stickman* enemy = u.Unit("Enemy", ArmyWorld::At(3, 0), true);
    u.w.Frames(2);
    for (Stickman* s : {leader, enemy}) {
        // Neither may hold an effect after the call. For the leader this also means that nothing
        // is left from joining the train, when a newcomer normally shows one.
        s->MakePlus1Effect();
        EXPECT_FALSE(s->plus1Effect) << s->gameObject()->name;
    }
}

TEST(StickmanTrainEvents, RunOnMoveAndIdleOnStop) {
    UnitWorld u;
    Stickman* s = u.Troop(0);
    u.w.train->movingEvent.Invoke();
    u.w.Frames(10);
    EXPECT_EQ(s->myAnimator->currentStateName(), "Running");
    // A running soldier is shifted at random around its spot, by at most randomDeltaRadius on x
    // and on z, and never in height.
    const Vec3 jitter = s->transform()->localPosition() - s->GetOriginalPosition();
    EXPECT_LE(std::abs(jitter.x), s->randomDeltaRadius + 1e-5f);
    EXPECT_LE(std::abs(jitter.z), s->randomDeltaRadius + 1e-5f);
    EXPECT_FLOAT_EQ(jitter.y, 0.f);
    // Idle comes either at once ("Idle") or within half a second ("DynIdle").
    int immediate = 0, delayed = 0;
    for (int i = 0; i < 200; ++i) {
        // Each round starts from running again, so that the idle state found afterwards belongs to
        // this round.
        s->MoveAnimation();
        u.w.Frame();
        s->IdleAnimation();
        if (s->myAnimator->currentStateName() == "Idle") ++immediate;
        u.w.Frames(40);
        const auto state = s->myAnimator->currentStateName();
        if (state == "DynIdle") ++delayed;
        EXPECT_TRUE(state == "Idle" || state == "DynIdle") << state;
    }
    // Each round should count once. One that went idle at once and later changed to the other idle
    // would count twice, and one that did neither would be missing.
    EXPECT_EQ(immediate + delayed, 200);
    // The share is random, so a band is allowed: 58 to 98 delayed rounds of 200. The standard
    // deviation is about 0.035, which puts the limits nearly three deviations out.
    EXPECT_NEAR(delayed / 200.0, 0.39, 0.1);
}

TEST(StickmanGridMove, RunsToTheFrontTargetAndDropsIt) {
    UnitWorld u;
    Stickman* s = u.Unit("Walker", ArmyWorld::At(0, 0), false);
    u.w.Frame();
    s->Move(false, false, 0, 0.2f);  // empty queue: nothing starts
    EXPECT_EQ(s->transform()->position(), ArmyWorld::At(0, 0));
    s->AddPosition(ArmyWorld::At(2, 0));
    // A second target is queued to show that one Move uses only the front of the queue and leaves
    // the rest for later calls.
    s->AddPosition(ArmyWorld::At(3, 0));
    s->Move(false, false, 0.1f, 0.2f);
    u.w.Frames(25);
    EXPECT_EQ(s->transform()->position(), ArmyWorld::At(2, 0));
    ASSERT_EQ(s->GetTargetPositions().size(), 1u);
    EXPECT_EQ(s->GetTargetPositions().front(), ArmyWorld::At(3, 0));
    EXPECT_EQ(s->myAnimator->currentStateName(), "DynIdle");
}

}  // namespace
}  // namespace tt::game::testing
