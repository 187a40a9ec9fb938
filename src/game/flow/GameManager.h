#pragma once
// The referee of one level attempt: owns the GameState, starts the run, runs the win and lose
// sequences, and owns the level's virtual cameras and the camera shake. It sits below the army and
// the panels: what they do at each step of a run they do on its events.

#include <functional>
#include <vector>

#include "game/flow/CustomVcamFollow.h"
#include "game/shared/GameTypes.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Event.h"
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

    /// Whether a level is running and in state `s` (false without a manager).
    static bool IsIn(GameState s) {
        const GameManager* gm = sharedInstance.get();
        return gm && gm->gameState == s;
    }

    // The steps of a run, raised by the live manager at the point where each happens; the army,
    // the soldiers and the panels above this floor subscribe.
    /// Start: before the manager picks the upgrade screen or the main menu.
    static inline Event<> levelOpened;
    /// Start: the upgrade screen opens before the run.
    static inline Event<> upgradesOpened;
    /// The main menu is entered and the army must be set up; true when the upgrade screen was left.
    static inline Event<bool> armyReady;
    /// Win: the gems of the run are counted.
    static inline Event<int> gemsCounted;
    /// Win: the coins are booked, the HUD goes.
    static inline Event<> runWon;
    /// Win, after the delay: the win screen, then the leaderboard (coins before and after the run).
    static inline Event<> winScreenDue;
    static inline Event<int, int> leaderboardDue;
    /// Lose: the state is Lose.
    static inline Event<> runLost;
    /// Lose, after the delay.
    static inline Event<> loseScreenDue;
    /// The fight begins for the player's army: stop, release every soldier, then make the first
    /// `playerFakes` soldiers after the tenth fake. `fromDraw`: entered from a draw.
    static inline Event<bool, int> armyEntersFight;
    /// The fight begins for the enemy: `attackLeader` sends every enemy at the leader; `extraFakes`
    /// of them become fake (negative: none).
    static inline Event<bool, int> enemyEntersFight;

    /// The bonus phase begins: the way to the bonus stage opens.
    static inline Event<> bonusGateOpens;
    /// The bonus phase, once the state is BonusCrates: every soldier under the player troops node
    /// runs at the bonus start point.
    static inline Event<> armyEntersBonus;

    /// What the referee and the soldiers read from the armies above this floor; each army fills its
    /// part while it is the live one (unset: no such army).
    struct ArmyReadings {
        std::function<int()> playerCount;
        /// The player's leader soldier (null: none).
        std::function<Transform*()> playerLeader;
        /// The camera shake of the player's train after a number of steps.
        std::function<float(float)> shakePower;
        /// The enemy's soldiers without its fakes.
        std::function<int()> enemyRealCount;
        /// The parent of the enemy's soldiers (null: none).
        std::function<Transform*()> enemyTroops;
    };
    static inline ArmyReadings armies;

    /// The lowest level whose run opens with the upgrade screen; filled by the floor that owns the
    /// upgrades (unset: 5).
    static inline std::function<int()> upgradesFromLevel;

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
    /// The player camera's follow controller; a wall that holds pulls the camera in through it.
    Ref<CustomVcamFollow> myVCamFollow;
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
    /// The level is the mirror image of another (set by the level builder, not a designer field):
    /// sideways scatters of soldiers are mirrored, so it plays as the original.
    bool isMirroredLevel = false;
    /// -1 in a mirrored level, else 1: the factor of every sideways scatter.
    static float MirrorSign() {
        const GameManager* gm = sharedInstance.get();
        return gm && gm->isMirroredLevel ? -1.f : 1.f;
    }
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
    int GetGemsCollected() const { return gemsCollected; }
    int GetGemsWon() const { return gemsWon; }
    void SetGemsWon(int val) {
        if (val > gemsWon) gemsWon = val;
    }
    void SetFinalFightPosition(Vec3 p) { finalFightPosition = p; }
    /// Registers the giant; called by the soldier itself (this floor only knows it by name).
    template <class S>
    void SetGiantStickmanReference(S* s) {
        giantAlive_ = s;
        giantStickmanAI = s;
    }
    Stickman* GetGiantStickman() const { return giantAlive_ ? giantStickmanAI : nullptr; }
    /// The coins an army of `armyCount` soldiers earns: more per soldier the larger the army.
    static int CalculateCoinsEarned(int armyCount);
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
    /// The bonus phase after a won fight: the survivors run at the crates or up the pyramid.
    void StartBreakingBonusCrates();
    /// Widens the bonus camera by `val` degrees over 0.5 s.
    void IncreaseBonusCratesCameraFov(float val);
    /// The chest opened: at least 50 gems, and the level is won.
    void ReachedFinalChest();
    /// The x offsets of the lanes the army runs the bonus phase in, nine of them.
    static constexpr float kBonusLaneOffsets[9] = {0.f, 0.6f, -0.6f, 1.2f, -1.2f, 1.8f, -1.8f, 2.4f, -2.4f};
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
    Routine WaitForBonusCratesEnd();
    Routine WaitForPyramidEnd();
    Routine ShakeRoutine(GameObject* cam, float strength);
    bool isShaking = false;
    // The giant's handle (null once it is gone) and the giant itself.
    Ref<Component> giantAlive_;
    Stickman* giantStickmanAI = nullptr;
    int gemsWon = 0;
    int gemsCollected = 0;
    int currentEmptyMultiplierSpots = 0;
};

}  // namespace tt::game
