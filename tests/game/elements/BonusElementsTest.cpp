// The bonus-phase elements and the soldier's bonus moves on small fixtures: the pyramid's places,
// the gem reward of milestones, chest and track gems, the crates, the jumps and the jump lane.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "ElementsFixture.h"
#include "game/elements/BonusCrateTrigger.h"
#include "game/elements/BonusCratesManager.h"
#include "game/elements/BonusMilestoneTrigger.h"
#include "game/elements/CastleManager.h"
#include "game/elements/ChestTrigger.h"
#include "game/elements/CrashCrate.h"
#include "game/elements/GemTrigger.h"
#include "game/elements/PyramidTrigger.h"
#include "game/shared/Services.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "scenarios/ScenarioWorld.h"

namespace tt::game::testing {
namespace {

// Gives the tests an active game manager, a preference store and factories for small fixtures.
// Most tests call the trigger handlers directly with a soldier's collider, so what they check does
// not depend on how physics would bring the two together.
class BonusWorld : public ElementsWorld {
public:
    // The manager runs its routines (the win) only on an active object.
    BonusWorld() {
        // The win counts the attempts in the preferences.
        Services().prefs = std::make_unique<storage::PreferenceStore>(
            storage::PersistentFolder(scenarios::FreshDir("bonus-elements")));
        gm->gameObject()->SetActive(true);
        Frames(1);
        // Set after the first frame, so nothing the manager does while starting up can replace it.
        gm->gameState = GameState::InGame;
    }
    Stickman* Soldier(Vec3 at) {
        // The quaternion is the identity with w first, so the soldier is created without any turn.
        GameObject* go = Instantiate(*SoldierTemplate(), at, Quat(1, 0, 0, 0));
        return go->GetComponent<Stickman>();
    }
    // The store belongs to the shared services and would outlive this world. Dropping it here
    // keeps one test's attempt count out of the next.
    ~BonusWorld() { Services().prefs.reset(); }
    static Collider& ColliderOf(Stickman* s) { return *s->gameObject()->GetComponent<Collider>(); }

    /// A pyramid whose rows hold `counts` places (rows one to five, then the last row), row r at
    /// height r, places one unit apart across x and centred.
    PyramidTrigger* Pyramid(const std::vector<int>& counts) {
        GameObject* go = GameObject::Create("Pyramid");
        // Kept inactive while it is built, so the component starts up only once its rows and
        // places exist.
        go->SetActive(false);
        auto* p = go->AddComponent<PyramidTrigger>();
        // The order here gives `counts` its meaning, with the last row at index 5. A shorter list
        // leaves the later rows unset, and more than six counts would index past the array.
        Ref<Transform>* rows[] = {&p->firstRowPlacesParent, &p->secondRowPlacesParent,
                                  &p->thirdRowPlacesParent, &p->fourthRowPlacesParent,
                                  &p->fifthRowPlacesParent, &p->lastRowPlacesParent};
        for (size_t r = 0; r < counts.size(); ++r) {
            GameObject* row = GameObject::Create("Row", go->transform());
            *rows[r] = row->transform();
            for (int k = 0; k < counts[r]; ++k) {
                GameObject* place = GameObject::Create("Place", row->transform());
                // Four places give x = k - 1.5, that is -1.5, -0.5, 0.5 and 1.5. A single place
                // lands on 0.
                place->transform()->SetPosition(
                    {static_cast<float>(k) - (counts[r] - 1) * 0.5f, static_cast<float>(r), 0});
            }
        }
        go->SetActive(true);
        Frames(1);
        return p;
    }

    BonusMilestoneTrigger* Milestone(int value) {
        auto* m = GameObject::Create("Milestone")->AddComponent<BonusMilestoneTrigger>();
        m->myVal = value;
        return m;
    }
};

TEST(PyramidTrigger, RowsFillNearestFirstAndThenOnlyTheLastRowWithoutASlot) {
    BonusWorld w;
    w.Data(PlayerABGroup::Control);
    // Rows one to five hold 4 + 3 + 2 + 1 + 1 = 11 places that can be taken, and the last row adds
    // two more that cannot.
    PyramidTrigger* p = w.Pyramid({4, 3, 2, 1, 1, 2});
    // Soldier positions and the place each gets: the first row nearest first (a tie goes to the
    // earlier place), then row two, and so on.
    const std::vector<std::tuple<Vec3, Vec3>> rows = {
        {{1.4f, 0, -3}, {1.5f, 0, 0}}, {{-9, 0, -3}, {-1.5f, 0, 0}}, {{0, 0, -3}, {-0.5f, 0, 0}},
        {{0, 0, -3}, {0.5f, 0, 0}},    {{0.9f, 0, -3}, {1, 1, 0}},   {{-5, 0, -3}, {-1, 1, 0}},
        {{5, 0, -3}, {0, 1, 0}},       {{0, 0, -3}, {-0.5f, 2, 0}},  {{0, 0, -3}, {0.5f, 2, 0}},
        {{0, 0, -3}, {0, 3, 0}},       {{0, 0, -3}, {0, 4, 0}},
    };
    // The order of the entries matters because each call uses up a place. The third soldier stands
    // at x = 0 with -0.5 and 0.5 left, a tie that goes to -0.5, and the fourth then gets 0.5.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Vec3 got = p->GetNextPosition(std::get<0>(rows[i]));
        EXPECT_TRUE(math::Approximately(got, std::get<1>(rows[i]))) << "soldier " << i + 1;
        // The answer refers to the latest GetNextPosition call, so it has to be read before the
        // next soldier asks.
        EXPECT_TRUE(p->GetIsAquiredSlot()) << "soldier " << i + 1;
    }
    // The two places of the last row are not part of this count, which is why it reaches zero
    // here.
    EXPECT_EQ(p->FreePlaces(), 0);
    // The twelfth and later: a place of the last row, never used up and never a slot.
    for (int i = 0; i < 20; ++i) {
        const Vec3 got = p->GetNextPosition({3, 0, -3});
        EXPECT_FALSE(p->GetIsAquiredSlot());
        // Either place is accepted, since the test does not fix which one an extra soldier is
        // given.
        EXPECT_TRUE(math::Approximately(got, {-0.5f, 5, 0}) || math::Approximately(got, {0.5f, 5, 0}));
    }
    EXPECT_EQ(p->LastRowPlaces(), 2);
}

TEST(PyramidTrigger, ASoldierClimbsOnceTakesItsSlotAndLeavesTheArmyCount) {
    BonusWorld w;
    w.Data(PlayerABGroup::Control);
    PlayerControllerTrain* train = w.Train(5);
    // Two places in the first row and one in the last are enough for two soldiers with a slot and
    // one without.
    PyramidTrigger* p = w.Pyramid({2, 0, 0, 0, 0, 1});
    Stickman* s = w.Soldier({0, 0, -2});
    // Gives the soldier a temporary body first, so the test can see that climbing turns it
    // kinematic instead of leaving it to the physics.
    s->AddRemoveCustomRb(true);
    w.Frames(1);
    p->OnTriggerEnter(BonusWorld::ColliderOf(s));
    p->OnTriggerEnter(BonusWorld::ColliderOf(s));
    EXPECT_EQ(p->FreePlaces(), 1) << "the second touch is ignored";
    // The army goes from 5 to 4 and not to 3, because the second touch must not take another
    // soldier off.
    EXPECT_EQ(train->currentArmyCount, 4);
    ASSERT_NE(s->GetTempRb(), nullptr);
    EXPECT_TRUE(s->GetTempRb()->isKinematic);
    w.Seconds(0.6f);
    // From x = 0 both first-row places are equally near, so the earlier one at -0.5 is taken. The
    // 0.6 s leave time for the climb to finish.
    EXPECT_TRUE(math::Approximately(s->transform()->position(), {-0.5f, 0, 0}, 1e-3f));
    // A soldier touching a full pyramid climbs to the last row and keeps its place in the army.
    Stickman* second = w.Soldier({0, 0, -2});
    Stickman* third = w.Soldier({0, 0, -2});
    p->OnTriggerEnter(BonusWorld::ColliderOf(second));
    p->OnTriggerEnter(BonusWorld::ColliderOf(third));
    // The second soldier takes the last free place, which brings 4 down to 3. The third finds none
    // and leaves the count as it is.
    EXPECT_EQ(train->currentArmyCount, 3);
    // Having climbed is recorded per pyramid id, and that holds for a soldier that got no slot as
    // well.
    EXPECT_TRUE(third->CheckIfPyramidClimbed(p->pyramidId));
}

// The reward a won level pays: the highest milestone reached (5 when none), raised to 50 by the
// chest, plus the gems picked up on the track.
TEST(GemReward, MilestonesChestAndPickups) {
    struct Case {
        const char* what;
        std::vector<int> milestones;
        bool chest;
        int pickups;
        int reward;
    };
    // The chest acts as a floor and not as a bonus. A milestone of 20 rises to 50 and two gems
    // make 52, while 80 is already higher and ends at 82.
    const Case cases[] = {
        {"nothing reached", {}, false, 0, 5},
        {"pickups only", {}, false, 3, 8},
        {"a lower milestone after a higher one", {10, 5}, false, 0, 10},
        {"the chest alone", {}, true, 0, 50},
        {"the chest after a milestone of 20", {20}, true, 2, 52},
        {"the chest after a milestone of 80", {80}, true, 2, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a new world, because the reward and the pickups add up in the manager.
        BonusWorld w;
        w.Data(PlayerABGroup::BreakableCrates);
        w.gm->gameState = GameState::BonusCrates;
        Stickman* s = w.Soldier({0, 0, 0});
        // Each element is touched by both soldiers. If touches counted instead of elements, three
        // pickups would pay 6 on top of the base of 5.
        Stickman* other = w.Soldier({0, 0, 0});
        for (int v : c.milestones) {
            BonusMilestoneTrigger* m = w.Milestone(v);
            m->OnTriggerEnter(BonusWorld::ColliderOf(s));
            m->OnTriggerEnter(BonusWorld::ColliderOf(other));
        }
        // The gems come before the chest or the win, so they are already counted when the reward
        // is read.
        for (int i = 0; i < c.pickups; ++i) {
            auto* gem = GameObject::Create("Gem")->AddComponent<GemTrigger>();
            gem->OnTriggerEnter(BonusWorld::ColliderOf(s));
            gem->OnTriggerEnter(BonusWorld::ColliderOf(other));  // the same gem counts once
        }
        // Opening the chest begins the win by itself, so StartWin is called only in the cases
        // without one.
        if (c.chest) {
            auto* chest = GameObject::Create("Chest")->AddComponent<ChestTrigger>();
            chest->OnTriggerEnter(BonusWorld::ColliderOf(s));
            chest->OnTriggerEnter(BonusWorld::ColliderOf(other));
            EXPECT_TRUE(chest->GetIsOpened());
        } else {
            w.gm->StartWin(0.f);
        }
        // No frame runs before this check, so a win with no delay has to change the state within
        // the call.
        EXPECT_EQ(w.gm->gameState, GameState::Win);
        EXPECT_EQ(w.gm->GetGemsWon(), c.reward);
    }
}

TEST(ChestTrigger, OpenedOnceTheWinHasBegunItChangesNothing) {
    BonusWorld w;
    w.Data(PlayerABGroup::Control);
    w.gm->gameState = GameState::BonusCrates;
    w.Milestone(10)->OnTriggerEnter(BonusWorld::ColliderOf(w.Soldier({0, 0, 0})));
    // The win comes before the chest here, the reverse of the order in the reward cases.
    w.gm->StartWin(0.f);
    ASSERT_EQ(w.gm->GetGemsWon(), 10);
    auto* chest = GameObject::Create("Chest")->AddComponent<ChestTrigger>();
    chest->OnTriggerEnter(BonusWorld::ColliderOf(w.Soldier({0, 0, 0})));
    // A chest that still counted would have raised the 10 to 50.
    EXPECT_EQ(w.gm->GetGemsWon(), 10);
    EXPECT_EQ(w.gm->gameState, GameState::Win);
}

TEST(BonusCrateTrigger, BreaksAtTheThirdSoldierAndMovesTheFollowPointOnlyForward) {
    struct Case {
        float crateZ, followZ, followAfter;
    };
    // The follow point moves to the crate only if that lies ahead. From 4 a crate at 12 pulls it
    // to 12, while a crate at 3 would pull it back, so it stays at 4.
    for (const Case& c : {Case{12.f, 4.f, 12.f}, Case{3.f, 4.f, 4.f}}) {
        BonusWorld w;
        w.Data(PlayerABGroup::BreakableCrates);
        w.gm->gameState = GameState::BonusCrates;
        auto* manager = GameObject::Create("Bonus")->AddComponent<BonusCratesManager>();
        manager->fakeFollowPoint = GameObject::Create("Follow")->transform();
        // Placed before any hit, because this is the position that the crate's z is compared with.
        manager->fakeFollowPoint->SetPosition({0, 0, c.followZ});
        GameObject* crateObject = GameObject::Create("Crate");
        crateObject->transform()->SetPosition({0, 0, c.crateZ});
        GameObject* whole = GameObject::Create("Whole", crateObject->transform());
        GameObject* pieces = GameObject::Create("Pieces", crateObject->transform());
        // The pieces start hidden, so their becoming active shows that the crate has broken.
        pieces->SetActive(false);
        auto* crash = crateObject->AddComponent<CrashCrate>();
        crash->wholeCrate = whole->AddComponent<MeshRenderer>();
        crash->fracturedCrate = pieces;
        auto* crate = crateObject->AddComponent<BonusCrateTrigger>();
        crate->connectedCrashCrate = crash;
        std::vector<Stickman*> soldiers;
        for (int i = 0; i < 3; ++i) {
            Stickman* s = w.Soldier({0.3f * static_cast<float>(i), 0, c.crateZ - 0.6f});
            soldiers.push_back(s);
            // The collision is made by hand with only the soldier's object filled in, which is all
            // that the crate gets to work with here.
            Collision hit;
            hit.gameObject = s->gameObject();
            crate->OnCollisionEnter(hit);
            EXPECT_TRUE(s->isDead) << "soldier " << i + 1;
            // Each hit costs its soldier, but the pieces may appear only with the third one, at i
            // = 2.
            EXPECT_EQ(pieces->activeSelf(), i == 2) << "after soldier " << i + 1;
        }
        EXPECT_FLOAT_EQ(manager->fakeFollowPoint->position().z, c.followAfter);
    }
}

TEST(StickmanBonusMoves, ALeaderLandsHalfAUnitHigherAtAMilestoneJump) {
    BonusWorld w;
    w.Data(PlayerABGroup::ab_end_jump);
    for (bool leader : {false, true}) {
        Stickman* s = w.Soldier({0, 0, 0});
        // The role is set before the jump, as it decides the landing height: 2 for a troop, 2 +
        // 0.5 = 2.5 for a leader.
        if (leader) s->SetLeader();
        s->MilestoneJump(2.f);
        w.Seconds(0.3f);
        EXPECT_NEAR(s->transform()->position().y, leader ? 2.5f : 2.f, 1e-4f)
            << (leader ? "leader" : "troop");
    }
}

TEST(StickmanBonusMoves, TwoRampsDuringOneJumpGiveOneJump) {
    BonusWorld w;
    w.Data(PlayerABGroup::BreakableCrates);
    Stickman* s = w.Soldier({0, 0, 0});
    s->RampJump(1.f, 0.2f, 0.3f);
    // A few frames put the soldier in the air, so the second ramp is met during the first jump.
    w.Frames(3);
    s->RampJump(1.f, 0.2f, 0.3f);
    float top = 0.f;
    // Forty frames outlast one hop, so the checks after the loop see the soldier back on the
    // ground.
    for (int i = 0; i < 40; ++i) {
        w.Frames(1);
        // The peak is followed frame by frame, because the final height is the same after one hop
        // or two.
        top = std::max(top, s->transform()->position().y);
    }
    // One hop of 1 (the way down swings out a little); a second would have reached 2.
    EXPECT_GT(top, 0.95f);
    EXPECT_LT(top, 1.2f);
    EXPECT_NEAR(s->transform()->position().y, 0.f, 1e-4f);
    EXPECT_FALSE(s->GetIsJumping());
}

TEST(StickmanBonusMoves, OnlyTheJumpCohortKeepsChargingSoldiersInItsLane) {
    for (PlayerABGroup group : {PlayerABGroup::ab_end_jump, PlayerABGroup::BreakableCrates}) {
        BonusWorld w;
        w.Data(group);
        w.gm->gameState = GameState::BonusCrates;
        w.gm->levelType = LevelType::BONUS;
        // Starts at x = 3, outside the lane whose edge the jump cohort keeps to, so a limit on x
        // shows as a sideways move.
        Stickman* s = w.Soldier({3.f, 0, 0});
        s->GoDestroyBonusCrates({3.f, 0, 0});
        w.Seconds(0.5f);
        // By now the charge must have given the soldier its temporary body. Nothing in this test
        // adds one by hand.
        ASSERT_NE(s->GetTempRb(), nullptr);
        EXPECT_GT(s->transform()->position().z, 1.f) << "the soldier charges forward";
        // Both cohorts are sent to x = 3. The jump cohort is held at 2.25, and the other runs
        // straight on.
        EXPECT_NEAR(s->transform()->position().x, group == PlayerABGroup::ab_end_jump ? 2.25f : 3.f, 1e-3f);
    }
}

}  // namespace
}  // namespace tt::game::testing

namespace tt::game::testing {
namespace {

TEST(BonusMilestoneTrigger, EachCohortCelebratesAMilestoneItsOwnWay) {
    struct Case {
        PlayerABGroup group;
        // The change expected from the starting values, a lens of 60 and a follow point at z = 0.
        // Zero means that the cohort must leave that part alone.
        float fovGrowth, followForward;
    };
    const Case cases[] = {{PlayerABGroup::Control, 0.f, 1.5f},
                          {PlayerABGroup::ab_end_jump, 6.5f, 0.f},
                          {PlayerABGroup::BreakableCrates, 0.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        BonusWorld w;
        w.Data(c.group);
        GameObject* cam = GameObject::Create("Bonus Camera");
        auto* vcam = cam->AddComponent<VirtualCamera>();
        vcam->fieldOfView = 60.f;
        w.gm->bonusCratesCamera = cam;
        auto* manager = GameObject::Create("Bonus")->AddComponent<BonusCratesManager>();
        manager->fakeFollowPoint = GameObject::Create("Follow")->transform();
        BonusMilestoneTrigger* m = w.Milestone(20);
        // Only the Control cohort uses this distance. The other two must leave the follow point at
        // 0 although it is set.
        m->fakePosIncreaseInZ = 1.5f;
        m->OnTriggerEnter(BonusWorld::ColliderOf(w.Soldier({0, 0, 0})));
        // A second soldier at the same milestone must not repeat the effect, which would show as a
        // lens of 73 or a follow point at 3.
        m->OnTriggerEnter(BonusWorld::ColliderOf(w.Soldier({0, 0, 0})));
        w.Seconds(0.6f);
        EXPECT_NEAR(vcam->fieldOfView, 60.f + c.fovGrowth, 1e-3f);
        EXPECT_NEAR(manager->fakeFollowPoint->position().z, c.followForward, 1e-4f);
        // The celebration differs by cohort, but the milestone's value counts in all three.
        EXPECT_EQ(w.gm->GetGemsWon(), 20);
    }
}

TEST(CastleManager, SetsUpTheSceneryOfTheCohort) {
    struct Case {
        PlayerABGroup group;
        const char* scene;
        // Within a cohort the expected depth depends on the scene and differs by 16: -22 against
        // -6 for Control, 2 against 18 for the jump cohort. The breakable crates leave the chest
        // at the origin.
        Vec3 chest;
        bool crates, normal, castle, jump;
        // The fixture puts the third crate at z = 2 x 2 = 4, so {0, 0, 4} means that the crates
        // were not rearranged.
        Vec3 lastCrate;
    };
    // The first two scenes keep the chest (and in the jump scenery the top crate) 16 nearer.
    const Case cases[] = {
        {PlayerABGroup::Control, "Level3", {0, 10, -22}, false, false, true, false, {0, 0, 4}},
        {PlayerABGroup::Control, "Level1", {0, 10, -6}, false, false, true, false, {0, 0, 4}},
        {PlayerABGroup::ab_end_jump, "Level3", {0, 9, 2}, true, false, false, true, {0, 6, 7}},
        {PlayerABGroup::ab_end_jump, "Level2", {0, 9, 18}, true, false, false, true, {0, 6, 23}},
        {PlayerABGroup::BreakableCrates, "Level1", {0, 0, 0}, true, true, false, false, {0, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " cohort " + std::to_string(static_cast<int>(c.group)));
        GameSystems systems{SystemsOptions::Army()};
        Ref<CastleManager> castle;
        Ref<GameObject> jumpMarks;
        // The fixture is built inside a scene registered under the case's name, because the layout
        // depends on which scene is loaded as well as on the cohort.
        systems.engine.scenes().RegisterScene(c.scene, [&] {
            GameObject* data = GameObject::Create("Data");
            data->SetActive(false);
            data->AddComponent<GameData>()->myGroup = c.group;
            // Published by hand before the castle is created, since the castle chooses its scenery
            // by the group stored here.
            GameData::sharedInstance = data->GetComponent<GameData>();
            castle = GameObject::Create("Castle")->AddComponent<CastleManager>();
            auto node = [](const char* name, bool active) {
                GameObject* go = GameObject::Create(name);
                // The starting states differ on purpose. The castle scenery starts hidden and the
                // normal one visible, so each cohort has something to switch.
                go->SetActive(active);
                return go;
            };
            castle->myChest = node("Chest", true)->transform();
            GameObject* crates = node("Crates", true);
            for (int i = 0; i < 3; ++i)
                GameObject::Create("Crate", crates->transform())
                    ->transform()
                    ->SetLocalPosition({0, 0, 2.f * i});
            castle->bonusCratesParent = crates->transform();
            castle->normalEnvironment = node("Normal", true);
            castle->normalMilestones = node("Normal Marks", true);
            castle->jumpEnvironment = node("Jump", false);
            castle->jumpMilestones = jumpMarks = node("Jump Marks", true);
            castle->castleRaidEnvironment = node("Castle Env", false);
            castle->castleRaidMilestones = node("Castle Marks", false);
            castle->confetti = node("Confetti", false);
            castle->fakeCollider = node("Gate", true);
        });
        ASSERT_TRUE(systems.engine.scenes().LoadNow(c.scene));
        // The castle gets its references after it was added, so its set-up is checked only after a
        // full frame has run.
        systems.engine.Frame(1.f / 60.f);
        EXPECT_TRUE(math::Approximately(castle->myChest->position(), c.chest));
        EXPECT_EQ(castle->bonusCratesParent->gameObject()->activeSelf(), c.crates);
        EXPECT_EQ(castle->normalEnvironment->activeSelf(), c.normal);
        EXPECT_EQ(castle->castleRaidEnvironment->activeSelf(), c.castle);
        // Outside its cohort the jump scenery is destroyed and its milestones hidden.
        EXPECT_EQ(static_cast<bool>(castle->jumpEnvironment), c.jump);
        // Read through the separate reference taken in the builder, so the check does not rely on
        // the castle still holding its own.
        EXPECT_EQ(jumpMarks->activeSelf(), c.jump);
        const auto crates = castle->bonusCratesParent->children();
        EXPECT_TRUE(math::Approximately(crates.back()->position(), c.lastCrate));
        // The confetti started hidden and the gate's collider active, so both checks see a real
        // change.
        castle->OpenGate();
        EXPECT_TRUE(castle->confetti->activeSelf());
        EXPECT_FALSE(castle->fakeCollider->activeSelf());
        // The shared instance is static and would outlast this round's systems, so it is cleared
        // before the next case builds its own.
        GameData::sharedInstance.Reset();
    }
}

}  // namespace
}  // namespace tt::game::testing

namespace tt::game::testing {
namespace {

// A soldier that charges outside the rails passes the lane's end wall and would run on for ever,
// and the run would never end: beyond the run-out line it dies.
TEST(BonusCratesManager, ASoldierPastTheLaneEndLeavesTheRun) {
    BonusWorld w;
    w.Data(PlayerABGroup::BreakableCrates);
    auto* manager = GameObject::Create("Bonus")->AddComponent<BonusCratesManager>();
    // The cases stand one unit either side of this line, at 39 and 41.
    manager->runOutZ = 40.f;
    w.gm->playerTroopsParent = GameObject::Create("Player Troops")->transform();
    struct Case {
        const char* what;
        float z;
        GameState state;
        bool dies;
    };
    const Case cases[] = {
        {"on the lane", 39.f, GameState::BonusCrates, false},
        {"past the lane's end", 41.f, GameState::BonusCrates, true},
        {"past it, with a helmet's health", 41.f, GameState::BonusCrates, true},
        {"past it, but not in the bonus run", 41.f, GameState::Fight, false},
    };
    // All cases share one world. Soldiers of earlier cases stay in it, so each round checks only
    // the one it has just made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.gm->gameState = c.state;
        Stickman* s = w.Soldier({3.f, 0, c.z});
        // The extra health must not help, because leaving the lane kills outright instead of
        // taking off a single hit.
        if (std::string(c.what).find("helmet") != std::string::npos) s->health = 3.f;
        s->transform()->SetParent(w.gm->playerTroopsParent.get(), true);
        // A single frame is enough, so the check cannot depend on the soldier running any
        // distance.
        w.Frames(1);
        EXPECT_EQ(s->isDead, c.dies);
    }
}

}  // namespace
}  // namespace tt::game::testing
