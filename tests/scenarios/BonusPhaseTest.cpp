// The bonus phase of each cohort on a shipped level's end scenery: the survivors of a won fight
// run at the crates or up the pyramid, and the phase ends in a win that pays the gems.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ScenarioWorld.h"
#include "game/content/LevelTemplates.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/elements/BonusCratesManager.h"
#include "game/elements/ChestTrigger.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/Engine.h"

namespace tt::scenarios {
namespace {

using game::GameManager;
using game::GameState;
using game::PlayerABGroup;

struct PhaseRun {
    GameState end = GameState::BonusCrates;
    int gemsWon = 0;
    bool chestOpened = false;
    /// Widest |x| of a charging soldier.
    float widest = 0.f;
    /// Soldiers still under the player troops node when the phase ended.
    int left = 0;
    /// The live camera once the phase began, and the bonus camera's field of view then.
    std::string liveCamera;
    float bonusFovGrowth = 0.f;
};

/// `soldiers` survivors of a won fight on `level`, standing just before the bonus start point.
PhaseRun RunPhase(PlayerABGroup group, int soldiers, const std::string& level = "Level3") {
    ScenarioWorld w("bonus");
    GameObject* dataObject = GameObject::Create("GameData");
    DontDestroyOnLoad(dataObject);
    dataObject->AddComponent<game::GameData>()->myGroup = group;
    EXPECT_TRUE(w.engine.scenes().LoadNow(level));
    w.Frames(3);
    GameManager* gm = GameManager::sharedInstance.get();
    auto* train = game::PlayerControllerTrain::sharedInstance.get();
    gm->gameState = GameState::Fight;
    gm->ActivateACamera(gm->fightCamera.get());
    // Survivors of a fight on a normal level walk back to its fight spot first; these stand at
    // the start already.
    gm->levelType = game::LevelType::BONUS;
    const Vec3 start = game::BonusCratesManager::sharedInstance->GetStartPoint()->position();
    GameObject* soldier = game::LevelTemplate(game::templates::kSoldier);
    for (int i = 0; i < soldiers; ++i) {
        const Vec3 at = start + Vec3(0.4f * static_cast<float>(i % 5) - 0.8f, 0, -1.5f - 0.4f * (i / 5));
        Instantiate(*soldier, at, Quat(1, 0, 0, 0), gm->playerTroopsParent.get());
    }
    train->currentArmyCount = soldiers;
    w.Frames(1);
    auto* bonusCam = gm->bonusCratesCamera->GetComponent<VirtualCamera>();
    const float fovBefore = bonusCam->fieldOfView;
    gm->StartBreakingBonusCrates();
    PhaseRun run;
    run.bonusFovGrowth = bonusCam->fieldOfView - fovBefore;
    for (GameObject* cam : {gm->fightCamera.get(), gm->bonusCratesCamera.get(), gm->castleRaidCamera.get()})
        if (cam->activeSelf()) run.liveCamera = cam->name;
    for (int frames = 0; frames < 60 * 10 && gm->gameState == GameState::BonusCrates; ++frames) {
        w.Frames(1);
        for (Transform* t : gm->playerTroopsParent->children())
            if (t->gameObject()->GetComponent<game::Stickman>()->GetTempRb())
                run.widest = std::max(run.widest, std::fabs(t->position().x));
    }
    run.end = gm->gameState;
    run.left = gm->playerTroopsParent->childCount();
    run.gemsWon = gm->GetGemsWon();
    if (auto* chest = FindObjectOfType<game::ChestTrigger>()) run.chestOpened = chest->GetIsOpened();
    return run;
}

struct PhaseCase {
    PlayerABGroup group;
    int soldiers;
    int gems;
    bool chest;
};

// Control: 5 fill the pyramid's first row (no milestone: 5 gems); 20 fill all 15 slots and 5
// climb to the top row's milestone of 80 and the chest. Crates: 5 soldiers break nothing and
// pass only the first milestone of 10; 60 break through every row to the chest.
constexpr PhaseCase kPhases[] = {
    {PlayerABGroup::Control, 5, 5, false},          {PlayerABGroup::Control, 20, 80, true},
    {PlayerABGroup::ab_end_jump, 5, 10, false},     {PlayerABGroup::ab_end_jump, 60, 60, true},
    {PlayerABGroup::BreakableCrates, 5, 10, false}, {PlayerABGroup::BreakableCrates, 60, 60, true},
};

const char* Name(PlayerABGroup g) {
    const char* names[] = {"Control", "ab_end_jump", "BreakableCrates"};
    return names[static_cast<int>(g)];
}

TEST(BonusPhase, EachCohortEndsInAWinWithItsGems) {
    for (const PhaseCase& c : kPhases) {
        SCOPED_TRACE(std::string(Name(c.group)) + " with " + std::to_string(c.soldiers));
        const PhaseRun run = RunPhase(c.group, c.soldiers);
        EXPECT_EQ(run.end, GameState::Win);
        EXPECT_EQ(run.gemsWon, c.gems);
        EXPECT_EQ(run.chestOpened, c.chest);
        if (c.group == PlayerABGroup::ab_end_jump) {
            EXPECT_LE(run.widest, 2.25f + 1e-4f);
        }
        // The pyramid's phase ends on the army count: its soldiers still stand in the pyramid.
        if (c.group == PlayerABGroup::Control && !c.chest) {
            EXPECT_EQ(run.left, c.soldiers);
        }
    }
}

TEST(BonusPhase, EachCohortWatchesFromItsCamera) {
    struct Case {
        PlayerABGroup group;
        const char* live;
        float fovGrowth;
    };
    // The jump cohort's bonus camera is re-aimed and widened but the fight camera stays live.
    const Case cases[] = {{PlayerABGroup::Control, "Castle Raid Camera", 0.f},
                          {PlayerABGroup::ab_end_jump, "Fight Camera", 12.4f},
                          {PlayerABGroup::BreakableCrates, "Bonus Crates Camera", 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.group));
        const PhaseRun run = RunPhase(c.group, 3);
        EXPECT_EQ(run.liveCamera, c.live);
        EXPECT_NEAR(run.bonusFovGrowth, c.fovGrowth, 1e-4f);
    }
}

// A survivor standing near the bonus start: on a normal level it first walks back to the fight
// spot (as the army leaves the arena together), on other levels it goes straight to the crates.
TEST(BonusPhase, OnANormalLevelSurvivorsGoBackToTheFightSpotFirst) {
    for (game::LevelType type : {game::LevelType::NORMAL, game::LevelType::BONUS}) {
        SCOPED_TRACE(game::ToString(type));
        ScenarioWorld w("bonus-walk");
        GameObject* dataObject = GameObject::Create("GameData");
        DontDestroyOnLoad(dataObject);
        dataObject->AddComponent<game::GameData>()->myGroup = PlayerABGroup::BreakableCrates;
        // A level without an enemy army, so the way back to the fight spot is clear.
        ASSERT_TRUE(w.engine.scenes().LoadNow("Bonus1"));
        w.Frames(3);
        GameManager* gm = GameManager::sharedInstance.get();
        gm->levelType = type;
        gm->gameState = GameState::Fight;
        const Vec3 start = game::BonusCratesManager::sharedInstance->GetStartPoint()->position();
        const Vec3 fight = gm->finalFightPosition;
        GameObject* go =
            Instantiate(*game::LevelTemplate(game::templates::kSoldier), start - Vec3(0, 0, 1.5f),
                        Quat(1, 0, 0, 0), gm->playerTroopsParent.get());
        auto* soldier = go->GetComponent<game::Stickman>();
        w.Frames(1);
        soldier->GoFight();
        w.Frames(2);
        gm->StartBreakingBonusCrates();
        float nearest = 1e9f;
        for (int i = 0; i < 60 * 8 && !soldier->GetTempRb(); ++i) {
            w.Frames(1);
            nearest = std::min(nearest, math::Distance(go->transform()->position(), fight));
        }
        ASSERT_NE(soldier->GetTempRb(), nullptr) << "the soldier reached the start and charges";
        if (type == game::LevelType::NORMAL) {
            EXPECT_LE(nearest, 3.f);
        } else {
            EXPECT_GT(nearest, math::Distance(start, fight) - 3.f);
        }
    }
}

TEST(BonusPhase, ASoldierStuckBeforeTheCratesChargesAfterFourSeconds) {
    ScenarioWorld w("bonus-stuck");
    ASSERT_TRUE(w.engine.scenes().LoadNow("Bonus1"));
    w.Frames(3);
    GameManager* gm = GameManager::sharedInstance.get();
    gm->gameState = GameState::BonusCrates;
    const Vec3 start = game::BonusCratesManager::sharedInstance->GetStartPoint()->position();
    GameObject* go = Instantiate(*game::LevelTemplate(game::templates::kSoldier), start - Vec3(0, 0, 2.f),
                                 Quat(1, 0, 0, 0), gm->playerTroopsParent.get());
    auto* soldier = go->GetComponent<game::Stickman>();
    w.Frames(1);
    soldier->myNavMeshAgent->speed = 0.f;  // it cannot get there
    LogCapture log;
    soldier->GoDestroyBonusCrates(start);
    w.Frames(60 * 4 - 15);
    EXPECT_EQ(soldier->GetTempRb(), nullptr) << "still waiting";
    w.Frames(30);
    EXPECT_NE(soldier->GetTempRb(), nullptr) << "charging";
    EXPECT_EQ(log.Count("breaking loop!"), 1);
}

}  // namespace
}  // namespace tt::scenarios
