#pragma once
// The player's army: the head car of a train of troop cars. Owns the swipe queue, the slide across
// the tile grid, the army count and every change of the army's size (growth, deaths, compaction).

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/Layers.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"

#include "game/shared/GameTypes.h"
#include "game/shared/TrainSignals.h"
#include "game/units/HelmetObject.h"
#include "game/units/SwordObject.h"

namespace tt {
class Collider;
class NavMeshAgent;
class ParticleSystem;
class TextMesh;
}  // namespace tt

namespace tt::game {

class Follower;
class Stickman;
class TroopsHolder;
class TouchInputHandler;
class TrainWall;

class PlayerControllerTrain : public TrainSignals {
    TT_COMPONENT(PlayerControllerTrain)
public:
    static inline Ref<PlayerControllerTrain> sharedInstance;

    Ref<GameObject> tailPrefab;
    Ref<GameObject> stickmanPrefab;
    Ref<TroopsHolder> myTroopsHolder;
    /// Tail cars, nearest to the head first.
    std::vector<Ref<Follower>> tail;
    float distanceBetweenMovePoints = 1.5f;
    float radiusMoveOnMapChecker = 0.3f;
    LayerMask moveLayerMask;
    LayerMask multipliersLayermask;
    LayerMask destructableWallLayerMask;
    LayerMask wallLayermask;
    float stepTimeDefault = 0.3f;
    float finalStepTimeDefault = 0.3f;
    float subtractorStepTimeDefault = 0.3f;
    float middleMoveFactor = 1.f;
    Ease firstMoveEase = Ease::InCubic;
    Ease middleMoveEase = Ease::Linear;
    Ease lastMoveEase = Ease::OutCubic;
    Ease subtractorEase = Ease::Linear;
    float currentStepTime = 0.f;
    Ease currentEaseType = Ease::Linear;
    Vec3 moveVector{0};
    bool isMoving = false;
    bool isFirstMoveIteration = true;
    Ref<Transform> lastPointOnMap;
    Ref<Transform> currentPointOnMap;
    /// The swipe queue; never holds more than one entry.
    std::vector<Vec3> moveCach;
    MoveDirection pastDirection = MoveDirection::IDLE;
    bool isSubtractorInWay = false;
    Ref<ParticleSystem> endMovePS;
    Ref<Transform> troopsCountCanvas;
    Ref<TextMesh> troopsCountText;
    int currentArmyCount = 1;
    int initialTroopsCount = 1;
    float moveSpeed = 2.f;
    Ref<TrainWall> currentDestructableWallManager;
    Ref<Transform> originalParent;
    Ref<Transform> originalVcamFollowTarget;
    float forceToHitWall = 10.f;
    float forceToHitWallYOffset = 0.f;
    Ref<NavMeshAgent> myNavMeshAgent;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;

    // Grid movement.
    void InitPlayerController();
    /// Queues a slide one way (IDLE is remembered and moves nothing).
    void Swipe(MoveDirection direction);
    /// Slides on every swipe of `touch` from now on.
    void FollowSwipes(TouchInputHandler& touch);
    /// The soldiers' events reach the cars and the live train (installed once per program).
    static void ListenToSoldiers();
    /// The tile the head may enter at `center`, or null (the tile probe).
    Transform* CheckCanMove(Vec3 center, float radius, bool isSudden);
    Transform* GetInitialPointOnMap(Vec3 center, float radius);
    Routine MoveOnMap();
    /// Appends one tail car stacked on the last one.
    void AddFollower();
    /// Takes the first tail car out of the train (the argument is not consulted).
    void RemoveATail(Transform* tailToBeRemoved);
    float GetShakePower(float stepsTaken) const;

    // Army size.
    void MultiplyByValue(float multiplierVal, int bulkFollowers);
    void AddByValue(int addVal, int bulkFollowers);
    void SubtractByValue(int subVal);
    void InsertStickman(Stickman* temp);
    Routine GenerateTroops(int amountToGenerate, int bulkFollowers, Ref<Stickman> idleStickman);
    void ModifyTroopCount(int val, bool isByShift);
    void TroopGotKilled(DeathType deathType);
    Routine ShiftKilledTroops();
    /// Stops the running compaction (if any) and starts a new one.
    void RestartShiftKilledTroops();
    Routine DelayedShift(float waitTime);
    void ForceUpdateTroopsCount();
    void ShiftHeadBack();
    void SetSubtratorAhead(bool val) { isSubtractorInWay = val; }
    bool IsAtSubtractor() const { return isSubtractorInWay; }
    void EquipGearSword(SwordObject newSword);
    void EquipGearHelmet(HelmetObject newHelmet);

    // Walls and the fight gate.
    void ReachedBreakableWall(Vec3 posOfWall, bool isSpecialRigidBodyWall);
    void FailToBreakWall(MoveDirection dirToMove, bool isSpecialRbWall);
    void WallBroken(MoveDirection dirToMove, bool isSpecialRbWall);
    void ReachedDestructableWall(Vec3 posToReach);
    Transform* LeaderWallDestination() const override;
    MoveDirection WallDirection() const override;
    void FailedToBreakDestructableWall();
    void DestructableWallBroken();
    /// An instant slide in `dirToMove`, done within the call; swipes are accepted again after it.
    void SuddenMovement(MoveDirection dirToMove);
    void StopSnakeMovement();
    /// The head jumps along the grid while the soldiers walk to their spots by nav mesh.
    Routine MoveOnMapByNavMesh();
    /// The way the next jump goes (IDLE keeps the current one).
    void SetMoveDirection(MoveDirection dir);
    /// The head walks back along its tail cars' tiles.
    Routine HitReflector();
    /// After a rigid-body wall: the player camera follows the train again 1 s later.
    Routine RetrieveFollowTargets(bool isSpecialRbWall);
    /// The fight starts: the slide stops and every soldier of every car goes to the fight.
    void ReachedFightGate();
    /// The fight after a draw needs nothing of the train.
    void ReachedFightGateFromDraw() {}

private:
    /// Starts a generation routine (they run side by side, so each gets its own name slot).
    void StartGeneration(int amount, int bulkFollowers, Stickman* idleStickman);
    /// Soldiers a gate of `amount` may add without passing kMaxArmyCount.
    int GainUpToLimit(double amount) const;
    void WriteCount();
    TroopsHolder* HeadHolder() const;
    /// The head car's holder, then every tail car's.
    template <class F>
    void ForEachHolder(F&& f);
    /// One jump of the instant slides; false when no tile lies ahead.
    bool SuddenStep(bool isTurning);
    void SpawnCorridorPiece(Vec3 at, Vec3 dir);
    void OnArmyReady(bool leftUpgrades);
    void EnterFight(bool fromDraw, int playerFakes);

    /// While the head rides with its leader at a rigid-body wall it keeps the height and facing
    /// it had on its tile: the leader is a body that tilts and sinks as it pushes.
    void KeepRidingHeadUpright();
    bool isRidingLeader_ = false;
    float rideHeight_ = 0.f;
    Quat rideRotation_{1, 0, 0, 0};

    // Scratch for physics queries, reused so probes do not allocate.
    std::vector<Collider*> probeHits_;
    Ref<Transform> mainCamera_;
};

}  // namespace tt::game
