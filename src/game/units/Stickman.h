#pragma once
// The single soldier in every role: a player troop on a car (or its leader), an idle recruit on the
// track, an enemy troop, the giant, and fake troops of either side. The role follows from the flags.

#include <vector>

#include "game/shared/GameTypes.h"
#include "game/shared/TrainSignals.h"
#include "game/units/HelmetObject.h"
#include "game/units/SwordObject.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {
class Animator;
class MeshRenderer;
class NavMeshAgent;
class Image;
class Collider;
class Rigidbody;
}  // namespace tt

namespace tt::game {

class TroopsHolder;
class TileController;

class Stickman : public Component {
    TT_COMPONENT(Stickman)
public:
    // Designer fields.
    Ref<Animator> myAnimator;
    Ref<MeshRenderer> myCharacterMesh;
    Ref<NavMeshAgent> myNavMeshAgent;
    Ref<Animator> mySword;
    Ref<GameObject> myNormalSword;
    Ref<GameObject> myEditorSword;
    Ref<Transform> myHand;
    Ref<GameObject> myCrown;
    /// Shared by every soldier of a template: the crown is made from it under `crownParent`
    /// the first time it shows (few soldiers ever lead, and it is seven objects).
    Ref<GameObject> crownPrefab;
    Ref<Transform> crownParent;
    Ref<GameObject> plus1Effect;
    /// Shared by every soldier of a template: `plus1Effect` is made from it under the soldier the
    /// first time it shows, once (most soldiers show it once, and it ends itself).
    Ref<GameObject> plus1EffectPrefab;
    Ref<GameObject> fakeShadow;
    Ref<Image> healthBar;
    /// Gear is hung on these nodes. A soldier template may leave them unset: the first time gear
    /// is worn they are made under the head and on the sword, or are the sword itself when it
    /// draws the plain sword (most soldiers never wear any).
    Ref<Transform> swordsParent;
    Ref<Transform> helmetsParent;
    bool isAI = false;
    bool isGiant = false;
    bool isIdleStickman = false;
    bool isUseRandomDeltaMove = true;
    float randomDeltaRadius = 0.1f;
    float health = 1.f;
    float navAgendNormalSpeed = 7.f;
    float navAgendNWallSpeed = 3.5f;
    float navAgenrDestructWallSpeed = 3.5f;
    float detectionRadius = 1.f;
    float coolDownTime = 1.f;
    int giantSmashKillAmount = 10;
    float repelForce = 100.f;
    bool isGetAffectedByShape = true;

    /// Set once by Kill; read by the contact rule.
    bool isDead = false;

    // What a player soldier tells the army it belongs to (the cars and the train subscribe).
    /// A player soldier died while the level is in play; raised before it is destroyed.
    static inline Event<Stickman&, DeathType> killedInPlay;
    /// An idle recruit on the track was touched: the army grows by one.
    static inline Event<> recruitJoined;
    /// The fight cost the army one soldier.
    static inline Event<> lostInFight;
    /// A soldier took a slot of a pyramid: it stays there and leaves the army count.
    static inline Event<> joinedPyramid;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

    void StickManInit();
    void SetconnectedTroopHolder(Ref<TroopsHolder> holder);
    Ref<TroopsHolder> GetTroopHolder() const;
    void UpdateMyOriginalPosition(Vec3 pos, int spotIndex);
    /// Subscribes to the train's moving and stopped events (once; a second call does nothing).
    void AddMoveListeners(TrainSignals* train);
    void MakePlus1Effect();
    void SetLeader();
    bool GetIsLeader() const { return isLeader; }
    void ShowHideCrown(bool val);
    void EnsureCorrectScale();
    void UpdateHealthBar();
    void MoveAnimation();
    void IdleAnimation();
    void MakeDelayedIdle();
    void AddPosition(Vec3 pos) { myTargetPosition.push_back(pos); }
    void AddTileAtStartOfList(Ref<TileController> tile);
    void AddTileAtEndOfList(Ref<TileController> tile);
    /// One grid move to the front entry of myTargetPosition (the single-unit grid controller's).
    void Move(bool isFinalTroopNormal, bool isFinalTroopMultiplier, float delay, float moveDuration);
    void SetFakeTroop() { isFakeTroop = true; }
    bool GetFakeTroop() const { return isFakeTroop; }
    /// The one way a unit dies.
    void Kill(DeathType deathType, float damageValue, bool isGiantKill);
    bool IsAgentOnNavMesh() const;
    void SetInitInFight() { isInstantiatedWhileFight = true; }

    // The fight.
    /// Walks to the fight target; the unit leaves its car before this returns.
    void GoFight();
    /// Enemy unit: charge (at the train's leader when isLeader); the giant starts swinging.
    void FightAI(bool isLeader);
    /// The giant's smash: kills up to giantSmashKillAmount troops in reach, pushes all of them.
    void GiantHit();
    /// Pushes the unit horizontally away from `objectPushMe`.
    void GetPushedBack(Vec3 objectPushMe, float forcePower);
    /// A force on the temporary body; nothing without one.
    void PushRbBack(float power, Vec3 dir);
    /// Adds (true) or removes the body that lets the unit be pushed around on the ground plane.
    void AddRemoveCustomRb(bool val);
    void Celebrate();
    void StopRunningByForce();
    Rigidbody* GetTempRb() const;
    float GetAttackCoolDown() const { return currentAttackCoolDown; }
    void SetAttackCoolDown(float t) { currentAttackCoolDown = t; }

    // Wall and nav-mesh behaviours.
    void GoPush(Vec3 targetWallPosition, bool isSpecialRigidBodyWall);
    void ReturnToLine(bool isSpecialRbWall);
    Routine ReturnToLineCR(bool isSpecialRbWall);
    void GoBreak(Vec3 targetEndPosition, bool isSpecialRigidBodyWall);
    void ReturnToLineDestructableWall(bool isSpecialRbWall);
    /// Starts the charge: once at its target the unit gets a body and is forced along +z.
    void CustomRigidBodyForWall();
    /// Sends a walking unit to `target` (a wall's contact spot).
    void UpdateTargetWallPosition(Vec3 target);
    void SetIsTouchedWall(bool val) { isTouchedWall = val; }
    bool GetIsTouchedWall() const { return isTouchedWall; }
    void MoveByNavMesh();
    /// Makes the collider solid again (not a trigger).
    void ReEnableMyCollider();

    // Bonus phase: the run at the crates or the pyramid, climbing, jumps.
    void GoDestroyBonusCrates(Vec3 position);
    void ClimbToPosition(Vec3 pos, int pyramidID, bool isAquiredSlot);
    bool CheckIfPyramidClimbed(int idToCheck) const;
    void MilestoneJump(float targetY);
    void RampJump(float YTargetDelta, float goUpTime, float goDownTime);
    bool GetIsJumping() const { return isJumping; }
    // Gear (sword and helmet models).
    void EquipGearSword(SwordObject newSword, bool isLeaderLine);
    void UnEquipGearSword();
    void EquipGearHelmet(HelmetObject newHelmet, bool isLeaderLine);
    void UnEquipGearHelmet();
    /// Gear models worn now (0 while the node is not made yet).
    int WornSwords() const;
    int WornHelmets() const;

    // Read access to run-time state (holders, walls, tests).
    int GetMySpotIndex() const { return mySpotIndex; }
    Vec3 GetOriginalPosition() const { return originalPosition; }
    Vec3 GetOriginalScale() const { return originalScale; }
    bool GetIsInstantiatedWhileFight() const { return isInstantiatedWhileFight; }
    bool IsListeningToTrain() const { return movingToken.value != 0; }
    const std::vector<Vec3>& GetTargetPositions() const { return myTargetPosition; }
    const std::vector<Ref<TileController>>& GetTargetTiles() const { return myTargetTiles; }
    float GetDefaultHealth() const { return defaultHealth; }
    /// The car node a return to the line boards.
    void SetOldParent(Transform* parent) { oldParent = parent; }

private:
    void RemoveMoveListeners();
    /// The effect and its template go for good (enemies and leaders never show it).
    void DropPlus1Effect();
    void PlaySplash(DeathType deathType);
    Routine DelayedIdle(float delay);
    Routine WallApproach(Vec3 target, bool isSpecialRigidBodyWall, float speed);
    Routine WallCharge();
    Routine ReturnHome(bool isSpecialRbWall, bool isDestructableWall);
    Routine FightCR(Vec3 target);
    Routine GiantAI();
    Routine PlayerCelebrate();
    void HoldSwordInHand();
    Routine BonusCratesCR(Vec3 position);
    /// Sends the agent to `target` (warped onto the mesh first); false when it cannot walk there.
    bool WalkTo(Vec3 target, float stoppingDistance);

    Ref<TroopsHolder> connectedTroopHolder;
    int mySpotIndex = 0;
    Vec3 originalPosition{0};
    Vec3 originalScale{1};
    bool isLeader = false;
    float defaultHealth = 1.f;
    bool isFakeTroop = false;
    std::vector<Vec3> myTargetPosition;
    std::vector<Ref<TileController>> myTargetTiles;
    float currentMoveDuration = 0.f;
    float currentAttackCoolDown = 0.f;
    bool isInstantiatedWhileFight = false;
    Vec3 lastNavmeshPosition{0};
    Vec3 currentTargetNavmeshPos{0};
    /// The way this soldier's wall charge runs, taken from the train when it is released.
    MoveDirection wallWay = MoveDirection::UP;
    bool isTouchedWall = false;
    Ref<Transform> oldParent;
    /// The car's troop node the unit was last placed on (its spot is in that node's frame).
    Ref<Transform> homeNode;
    Ref<Rigidbody> myTempRb;
    Ref<Collider> myCollider;
    std::vector<int> pyramidsClimbedIds;
    bool isJumping = false;
    float onMeshThreshold = 1.f;

    // Subscriptions to the train's events (0: none); a copy starts unsubscribed.
    struct Token {
        uint64_t value = 0;
        Token() = default;
        Token(const Token&) {}
        Token& operator=(const Token&) { return *this; }
    };
    Token movingToken;
    Token stoppedToken;
    Ref<TrainSignals> listenedTrain;
};

}  // namespace tt::game
