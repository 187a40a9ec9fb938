/*
 * Drives a level through its states, from menu or upgrades to play, fight, bonus phase and win or
 * loss. gameState is the shared switch: entry methods set it, routines loop while it holds their
 * phase, and guards on it keep a phase from starting twice. The manager announces phases through
 * events and reads the armies through the callbacks in armies. Its timed work runs as routines on
 * this object, so StopAllRoutines ends the waits, shakes and pending endings together; each phase
 * change must therefore start its own routines after that call.
 */
#include "game/flow/GameManager.h"

#include <algorithm>

#include "game/flow/CameraRigControl.h"
#include "game/flow/GameData.h"
#include "game/flow/LockCameraX.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "game/meta/ThemeManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void GameManager::Awake() {
    Time::targetFrameRate = 60;
    SingleInstance<GameManager>::Claim(this, sharedInstance);
}

void GameManager::OnDestroy() {
    SingleInstance<GameManager>::Release(this, sharedInstance);
}

void GameManager::Visit(FieldVisitor& v) {
    v("levelType", levelType);
    v("gameMode", gameMode);
    v("cameraBrain", cameraBrain);
    v("playerCamera", playerCamera);
    v("myVCamFollow", myVCamFollow);
    v("fightCamera", fightCamera);
    v("bonusCratesCamera", bonusCratesCamera);
    v("castleRaidCamera", castleRaidCamera);
    v("winCamera", winCamera);
    v("wallCamera", wallCamera);
    v("conffetiParent", conffetiParent);
    v("playerSplashPrefabNoDecal", playerSplashPrefabNoDecal);
    v("playerSplashPrefab", playerSplashPrefab);
    v("aiSplashPrefab", aiSplashPrefab);
    v("stickmanSlash", stickmanSlash);
    v("leaderYPosIncrease", leaderYPosIncrease);
    v("leaderScaleIncreaseFactor", leaderScaleIncreaseFactor);
    v("armyAttackForce", armyAttackForce);
    v("invisibleWallsPrefab", invisibleWallsPrefab);
    v("aiStickmanPrefab", aiStickmanPrefab);
    v("idleStickmanPrefab", idleStickmanPrefab);
    v("playerStickmanLayer", playerStickmanLayer);
    v("isCPIMode", isCPIMode);
    v("fightsSoundsLowerBoundDelay", fightsSoundsLowerBoundDelay);
    v("fightsSoundsUpperBoundDelay", fightsSoundsUpperBoundDelay);
    v("isLeaderCanBeKilled", isLeaderCanBeKilled);
    v("isShowHand", isShowHand);
    v("isShowAIcountText", isShowAIcountText);
}

void GameManager::Start() {
    // A duplicate must not reset the time scale, switch cameras or announce the level.
    if (sharedInstance.get() != this) return;
    NavMesh::SetPathfindingIterationsPerFrame(500);
    if (isCPIMode && grassWindMaterial) {
        Vec4 wind = grassWindMaterial->GetVector("_wind_dir");
        // A roll of 51 or more mirrors the wind, so roughly half the runs have it blowing the
        // other way.
        if (Random::Range(0, 100) >= 51) wind.x = -wind.x;
        grassWindMaterial->SetVector("_wind_dir", wind);
    }
    Time::timeScale = 1.f;
    // ActivateACamera switches off the cameras in this list, so it has to be filled before the
    // first switch.
    allCamera = {playerCamera, fightCamera, winCamera, wallCamera, bonusCratesCamera, castleRaidCamera};
    ActivateACamera(playerCamera.get());
    // WaitForFightEnd treats a missing troop parent as an army with nobody left.
    if (GameObject* ptp = FindWithTag("Player Troops Parent")) playerTroopsParent = ptp->transform();
    levelOpened.Invoke();
    const int level =
        GameData::sharedInstance ? GameData::sharedInstance->playerDataInstance.fakeLevelNumber : 1;
    const int minLevel = upgradesFromLevel ? upgradesFromLevel() : 5;
    // With the default of 5, levels 1 to 4 go straight to the menu and level 5 opens the upgrades
    // first.
    if (level < minLevel || isCPIMode) {
        gameState = GameState::MainMenu;
        armyReady.Invoke(false);
    } else {
        upgradesOpened.Invoke();
        gameState = GameState::Upgrading;
    }
}

void GameManager::StartFromUpgradeScreen() {
    // A repeated call does nothing, so armyReady is not sent twice for one upgrade screen.
    if (gameState != GameState::Upgrading) return;
    gameState = GameState::MainMenu;
    armyReady.Invoke(true);
}

void GameManager::Startgame() {
    if (gameMode == GameMode::MULTIPLIER_PLACEMENT) {
        gameState = GameState::PlacingMultipliers;
        StartRoutine(*this, WaitForMultipliersPlacement(), "WaitForMultipliersPlacement");
    } else {
        gameState = GameState::InGame;
    }
    const int level =
        GameData::sharedInstance ? GameData::sharedInstance->playerDataInstance.fakeLevelNumber : 1;
    // The level is reported as started right away, even if multipliers are still being placed.
    if (services::Services::isInstalled())
        services::Services::publisher().LevelStarted(std::to_string(level));
}

Routine GameManager::WaitForMultipliersPlacement() {
    // Placement lasts at least five seconds, even when all spots are filled sooner.
    co_await Seconds(5.f);
    while (currentEmptyMultiplierSpots > 0) co_await NextFrame();
    gameState = GameState::InGame;
}

void GameManager::StartWin(float extraDelay) {
    StartRoutine(*this, Win(extraDelay), "Win");
}

void GameManager::StartLose() {
    StartRoutine(*this, Lose(), "Lose");
}

void GameManager::InstantWin() {
    StartWin(0.f);
}

Routine GameManager::Win(float extraDelay) {
    // Several paths can ask for a win; this check keeps the reward and the level advance from
    // happening twice.
    if (gameState == GameState::Win) co_return;
    StopAllShakes();
    gameState = GameState::Win;
    // The 5 is a minimum for the run, added to what was picked up: nothing won and 3 collected
    // gives 8.
    if (gemsWon == 0) gemsWon = 5;
    gemsWon += gemsCollected;
    gemsCounted.Invoke(gemsWon);
    GameData* gd = GameData::sharedInstance.get();
    // Read before AddCoin, so the leaderboard gets the score from before and after the reward.
    const int pastScore = gd ? gd->playerDataInstance.money : 0;
    if (conffetiParent) conffetiParent->SetActive(true);
    if (gd) {
        PlayerData& pd = gd->playerDataInstance;
        // This object lives to the end of the block and so spans both AddCoin and AdvanceLevel;
        // narrowing the block would leave one of them outside.
        const PlayerData::SavedTogether oneWrite;
        pd.AddCoin(gemsWon);
        // Taken before AdvanceLevel, so the reports name the level just won. The attempts are
        // likewise reported before they are reset.
        const std::string level = std::to_string(pd.fakeLevelNumber);
        if (services::Services::isInstalled()) {
            services::Services::publisher().LevelFinished(true, 0, level);
            services::Services::analytics().DesignEvent(
                "Level " + level + ":Attempts", static_cast<float>(GameData::GetCurrentLevelAttempts()));
        }
        GameData::ResetLevelAttempts();
        pd.AdvanceLevel(levelType);
    }
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayMidHaptic();
    runWon.Invoke();
    if (levelType == LevelType::BOSS && ThemeManager::sharedInstance)
        ThemeManager::sharedInstance->IncrementThemeIndex();
    // The final chest passes 1, so its win screen comes after 2.5 seconds instead of 1.5.
    co_await Seconds(extraDelay + 1.5f);
    winScreenDue.Invoke();
    leaderboardDue.Invoke(pastScore, gd ? gd->playerDataInstance.money : pastScore);
}

Routine GameManager::Lose() {
    if (gameState == GameState::Lose) co_return;
    StopAllShakes();
    const int level =
        GameData::sharedInstance ? GameData::sharedInstance->playerDataInstance.fakeLevelNumber : 1;
    // The reason depends on the state in which the run was lost, so this must come before
    // gameState becomes Lose.
    if (services::Services::isInstalled())
        services::Services::publisher().LevelFinished(
            false, 0, std::to_string(level),
            services::EventProperties{
                {"Reason", gameState == GameState::Fight ? "Fight" : "Gate OR Obstacle"}});
    if (GameData::sharedInstance) GameData::IncrementLevelAttempts();
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayHeavyHaptic();
    gameState = GameState::Lose;
    runLost.Invoke();
    co_await Seconds(1.5f);
    loseScreenDue.Invoke();
}

// Passing null leaves all the listed cameras off.
void GameManager::ActivateACamera(GameObject* theNewCamera) {
    for (auto& cam : allCamera)
        if (cam) cam->SetActive(false);
    if (theNewCamera) theNewCamera->SetActive(true);
}

void GameManager::SwitchToWallCamera() {
    // Without a wall camera the current one stays on, rather than the screen losing its camera.
    if (wallCamera) ActivateACamera(wallCamera.get());
}

void GameManager::ReActivateOriginalCamera() {
    ActivateACamera(playerCamera.get());
}

// The state picks which camera shakes, so callers that change phase must set gameState before
// asking for a shake on the new camera. A running shake blocks another unless isIgnorePastShakes
// is set.
void GameManager::MakeShake(float strength, bool isIgnorePastShakes) {
    if (isShaking && !isIgnorePastShakes) return;
    isShaking = true;
    GameObject* cam = nullptr;
    switch (gameState) {
        case GameState::MainMenu:
        case GameState::InGame:
        case GameState::Lose:
        case GameState::Win:
            cam = playerCamera.get();
            break;
        case GameState::Fight:
            cam = fightCamera.get();
            break;
        case GameState::BonusCrates:
            cam = bonusCratesCamera.get();
            break;
        default:
            return;
    }
    strength = std::min(strength, 4.f);
    StartRoutine(*this, ShakeRoutine(cam, strength), "Shake");
}

Routine GameManager::ShakeRoutine(GameObject* cam, float strength) {
    // The camera object may be destroyed during the wait; the reference then yields null, which
    // SetCameraNoiseGain accepts.
    Ref<GameObject> camRef(cam);
    SetCameraNoiseGain(camRef.get(), strength);
    co_await Seconds(0.4f);
    SetCameraNoiseGain(camRef.get(), 0.f);
    isShaking = false;
}

// Silences the live camera at once but leaves a running ShakeRoutine to finish and clear isShaking
// itself.
void GameManager::StopAllShakes() {
    SetCameraNoiseGain(LiveVirtualCamera(cameraBrain.get()), 0.f);
}

// Each soldier is paid by position, in bands: 35 soldiers earn 10 * 10 + 20 * 20 + 5 * 30 = 650,
// and none earn 0.
int GameManager::CalculateCoinsEarned(int armyCount) {
    int sum = 0;
    for (int i = 0; i < armyCount; ++i) sum += i < 10 ? 10 : i < 30 ? 20 : i < 60 ? 30 : i < 100 ? 40 : 50;
    return sum;
}

}  // namespace tt::game

// ---------------------------------------------------------------------------------------------
// The fight

namespace tt::game {

namespace {

// Positive when the player has more troops; an unset reading counts as 0.
int Surplus() {
    const GameManager::ArmyReadings& a = GameManager::armies;
    return (a.playerCount ? a.playerCount() : 0) - (a.enemyRealCount ? a.enemyRealCount() : 0);
}

Transform* EnemyTroops() {
    return GameManager::armies.enemyTroops ? GameManager::armies.enemyTroops() : nullptr;
}

PlayerABGroup MyGroup() {
    return GameData::sharedInstance ? GameData::sharedInstance->myGroup : PlayerABGroup::Control;
}

// The draw adds 1 to 1.5 times d: 10 becomes 20 to 25, and from 25 upwards the result is the cap
// of 50.
int ScaledCapped(int d) {
    return std::min(d + static_cast<int>(Random::Range(1.f, 1.5f) * static_cast<float>(d)), 50);
}

}  // namespace

GameManager::FightFakes GameManager::FightFakeTroops(PlayerABGroup group, LevelType type, int surplus) {
    // A deficit is passed on as a negative number, unscaled; an even match is treated below as a
    // surplus of 1.
    if (surplus < 0) return {surplus, 0};
    const int d = std::max(surplus, 1);
    switch (group) {
        case PlayerABGroup::BreakableCrates:
            return {ScaledCapped(d), 0};
        case PlayerABGroup::ab_end_jump:
            return {d, 0};
        case PlayerABGroup::Control:
            break;
    }
    if (type == LevelType::BOSS) return {ScaledCapped(d), 0};
    if (d >= 110) return {50, 0};
    // A surplus of 80 gives the player 1 and the enemy side 20 to 26 extra.
    if (d >= 76) return {1, static_cast<int>(static_cast<float>(d) / Random::Range(3.f, 4.f))};
    return {1, 0};
}

// Here the surplus strengthens the enemy: StartFightFromDraw sends this number with
// enemyEntersFight and gives the player's army 0.
int GameManager::DrawFakeTroops(int surplus) {
    if (surplus < 0) return surplus;
    return ScaledCapped(std::max(surplus, 1));
}

void GameManager::StartFight() {
    StopAllRoutines(*this);
    // A shake stopped by the line above can no longer clear this flag itself.
    isShaking = false;
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayWallBreak();
    const float shake = (armies.shakePower ? armies.shakePower(3.f) : 0.3f) + 1.5f;
    // This shake goes to the camera of the phase being left. The second call, after the switch to
    // Fight, picks the fight camera, and must ignore past shakes because this one has just set
    // isShaking.
    MakeShake(shake, true);
    gameState = GameState::Fight;
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayMidHaptic();
    ActivateACamera(fightCamera.get());
    MakeShake(shake, true);

    // The surplus is measured before the events below, whose listeners may change the counts.
    FightFakes fakes = FightFakeTroops(MyGroup(), levelType, Surplus());
    armyEntersFight.Invoke(false, fakes.playerFakes);
    enemyEntersFight.Invoke(false, fakes.extra);
    StartFightWatch();
}

void GameManager::StartFightFromDraw() {
    StopAllRoutines(*this);
    isShaking = false;
    gameState = GameState::Fight;
    ActivateACamera(fightCamera.get());
    const int extra = DrawFakeTroops(Surplus());
    armyEntersFight.Invoke(true, 0);
    enemyEntersFight.Invoke(false, extra);
    StartFightWatch();
}

// Changes the state and sends the enemies in, but switches no camera and starts no fight watch.
void GameManager::AllEnemiesAttackLeader() {
    if (gameState == GameState::Fight) return;
    gameState = GameState::Fight;
    enemyEntersFight.Invoke(true, 0);
}

void GameManager::StartFightWatch() {
    StartRoutine(*this, WaitForFightEnd(), "WaitForFightEnd");
    StartRoutine(*this, MakeFightSounds(), "MakeFightSounds");
}

Routine GameManager::WaitForFightEnd() {
    // Gives the armies a frame to settle after the fight events before their troops are counted.
    co_await NextFrame();
    while (gameState == GameState::Fight) {
        const Transform* enemies = EnemyTroops();
        // A defeat is tested first: both sides gone in the same frame is a loss.
        if (!playerTroopsParent || playerTroopsParent->childCount() == 0) {
            StartLose();
            co_return;
        }
        // A missing enemy parent counts as a beaten enemy and leads on to the bonus phase.
        if (!enemies || enemies->childCount() == 0) {
            StartBreakingBonusCrates();
            co_return;
        }
        co_await NextFrame();
    }
}

Routine GameManager::MakeFightSounds() {
    co_await Seconds(0.5f);
    // The state is checked after each pause, so the sounds end by themselves once the fight is
    // over.
    while (gameState == GameState::Fight) {
        if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayFightSword();
        co_await Seconds(Random::Range(fightsSoundsLowerBoundDelay, fightsSoundsUpperBoundDelay));
    }
}

void GameManager::StartBreakingBonusCrates() {
    // Keeps the gate event and the additive field-of-view change below from being applied twice,
    // and keeps a finished run from reopening.
    if (gameState == GameState::BonusCrates || gameState == GameState::Win || gameState == GameState::Lose)
        return;
    bonusGateOpens.Invoke();
    const PlayerABGroup group =
        GameData::sharedInstance ? GameData::sharedInstance->myGroup : PlayerABGroup::Control;
    if (group == PlayerABGroup::ab_end_jump && bonusCratesCamera) {
        if (auto* lock = bonusCratesCamera->GetComponent<LockCameraX>()) lock->m_XPosition = 7.43f;
        bonusCratesCamera->transform()->SetEulerAngles({40.f, -28.75f, 0.f});
        if (auto* cam = bonusCratesCamera->GetComponent<VirtualCamera>()) cam->fieldOfView += 12.4f;
    }
    if (group == PlayerABGroup::BreakableCrates)
        ActivateACamera(bonusCratesCamera.get());
    else if (group == PlayerABGroup::Control)
        ActivateACamera(castleRaidCamera.get());
    // Set before the waiting routines start, because their loops run just while this state holds.
    gameState = GameState::BonusCrates;
    armyEntersBonus.Invoke();
    if (group == PlayerABGroup::Control)
        StartRoutine(*this, WaitForPyramidEnd(), "WaitForPyramidEnd");
    else
        StartRoutine(*this, WaitForBonusCratesEnd(), "WaitForBonusCratesEnd");
}

// This variant ends the phase when the troop parent has no children; WaitForPyramidEnd goes by the
// army's own count instead.
Routine GameManager::WaitForBonusCratesEnd() {
    while (gameState == GameState::BonusCrates) {
        Transform* troops = playerTroopsParent.get();
        if (!troops || troops->childCount() == 0) {
            co_await Seconds(0.5f);
            StartWin(0.f);
            co_return;
        }
        co_await NextFrame();
    }
}

Routine GameManager::WaitForPyramidEnd() {
    while (gameState == GameState::BonusCrates) {
        // Without a count reading the army is taken as used up, so the phase still ends in a win.
        if (!armies.playerCount || armies.playerCount() <= 0) {
            co_await Seconds(0.5f);
            StartWin(0.f);
            co_return;
        }
        co_await NextFrame();
    }
}

void GameManager::IncreaseBonusCratesCameraFov(float val) {
    VirtualCamera* cam = bonusCratesCamera ? bonusCratesCamera->GetComponent<VirtualCamera>() : nullptr;
    if (!cam) return;
    const Ref<VirtualCamera> ref(cam);
    // Starts from the current value, so the change adds to earlier ones: 60 with val 5 glides to
    // 65 in half a second.
    Tweens::Float(cam->fieldOfView, cam->fieldOfView + val, 0.5f, [ref](float f) {
        if (VirtualCamera* c = ref.get()) c->fieldOfView = f;
    }).SetLink(*cam);
}

void GameManager::ReachedFinalChest() {
    // Once the win has begun the chest changes nothing: stopping the routines now would stop
    // the win before its screen.
    if (gameState != GameState::BonusCrates) return;
    // Raised before Win adds the collected gems: with 12 won and 3 collected, the total is 50 + 3
    // = 53.
    gemsWon = std::max(gemsWon, 50);
    // Ends the routine waiting for the troops to run out, which would otherwise ask for a win of
    // its own. It has to precede StartWin, whose routine runs on this same object.
    StopAllRoutines(*this);
    StopAllShakes();
    StartWin(1.f);
}

}  // namespace tt::game
