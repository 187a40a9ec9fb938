#pragma once
// The referee of one level attempt: owns the GameState, starts the run, runs the win and lose
// sequences, and owns the level's virtual cameras and the camera shake.

#include <vector>

#include "game/shared/GameTypes.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

class Stickman;

class GameManager : public Component {
    TT_COMPONENT(GameManager)
public:
    static inline Ref<GameManager> sharedInstance;

    LevelType levelType = LevelType::NORMAL;
    GameState gameState = GameState::MainMenu;
    GameMode gameMode = GameMode::NORMAL;
    Ref<GameObject> cameraBrain;
    Ref<GameObject> playerCamera;
    Ref<GameObject> fightCamera;
    Ref<GameObject> bonusCratesCamera;
    Ref<GameObject> castleRaidCamera;
    Ref<GameObject> winCamera;
    Ref<GameObject> wallCamera;
    std::vector<Ref<GameObject>> allCamera;
    Vec3 finalFightPosition{0};
    Ref<Transform> playerTroopsParent;
    Ref<GameObject> conffetiParent;
    Ref<GameObject> playerSplashPrefabNoDecal;
    Ref<GameObject> playerSplashPrefab;
    Ref<GameObject> aiSplashPrefab;
    Ref<GameObject> stickmanSlash;
    float leaderYPosIncrease = 0.f;
    float leaderScaleIncreaseFactor = 1.f;
    float armyAttackForce = 100.f;
    Ref<GameObject> invisibleWallsPrefab;
    Ref<GameObject> aiStickmanPrefab;
    Ref<GameObject> idleStickmanPrefab;
    int playerStickmanLayer = 0;  // layer mask
    MaterialPtr grassWindMaterial;
    MaterialPtr tilePlacementMaterial;
    bool isCPIMode = false;
    float fightsSoundsLowerBoundDelay = 0.2f;
    float fightsSoundsUpperBoundDelay = 0.3f;
    bool isLeaderCanBeKilled = true;
    bool isShowHand = false;
    bool isShowAIcountText = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Startgame();
    void StartFromUpgradeScreen();
    Routine Win(float extraDelay);
    void InstantWin();
    Routine Lose();
    void MakeShake(float strength, bool isIgnorePastShakes);
    void StopAllShakes();
    void ActivateACamera(GameObject* theNewCamera);
    void SwitchToWallCamera();
    void ReActivateOriginalCamera();
    void ModifyEmptySpots(int val) { currentEmptyMultiplierSpots += val; }
    int GetEmptySpots() const { return currentEmptyMultiplierSpots; }
    void CollectGem() { ++gemsCollected; }
    int GetGemsWon() const { return gemsWon; }
    void SetGemsWon(int val) {
        if (val > gemsWon) gemsWon = val;
    }
    void SetFinalFightPosition(Vec3 p) { finalFightPosition = p; }
    void SetGiantStickmanReference(Stickman* s);
    Stickman* GetGiantStickman() const;
    int CalculateCoinsEarned() const;
    bool IsShaking() const { return isShaking; }

    /// Starts the win / lose routine on this manager.
    void StartWin(float extraDelay);
    void StartLose();

    // The fight at the end of the track.
    /// The final gate's fight: fake troops by surplus, every soldier released, the watch started.
    void StartFight();
    /// The same fight without shakes or sounds at its start, the fakes of every group alike.
    void StartFightFromDraw();
    /// Every enemy goes for the leader (a destructible wall's signal); only outside the fight.
    void AllEnemiesAttackLeader();
    /// The bonus phase after a won fight.
    void StartBreakingBonusCrates();
    /// Enemies (`extra`, negative for none) and player soldiers (`playerFakes`) to make fake.
    struct FightFakes {
        int extra = 0;
        int playerFakes = 0;
    };
    /// The fakes for an army `surplus` larger than the enemy's real count; draws its random factors.
    static FightFakes FightFakeTroops(PlayerABGroup group, LevelType type, int surplus);
    /// The from-draw rule: the capped factor for every group.
    static int DrawFakeTroops(int surplus);

    void Visit(FieldVisitor& v) override;

private:
    Routine WaitForMultipliersPlacement();
    Routine WaitForFightEnd();
    Routine MakeFightSounds();
    void StartFightWatch();
    Routine ShakeRoutine(GameObject* cam, float strength);
    bool isShaking = false;
    Ref<Stickman> giantStickmanAI;
    int gemsWon = 0;
    int gemsCollected = 0;
    int currentEmptyMultiplierSpots = 0;
};

}  // namespace tt::game
