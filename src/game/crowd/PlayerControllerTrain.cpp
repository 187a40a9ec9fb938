/*
 * Drives the head of a train of soldiers over a grid of tiles and keeps the army's count. A swipe
 * puts one vector into moveCach, Update starts MoveOnMap with it, and that routine slides the head
 * tile by tile, passing vacated tiles down the tail until the way is closed or a wall takes over.
 * Soldiers sit in the holders of the head and the cars: GenerateTroops fills them front to back
 * and adds cars, ShiftKilledTroops closes the gaps. Walls stop the routines, release the soldiers
 * and later call them back with an instant slide. isMoving and temporaryStopSwipes gate new moves.
 */
#include "game/crowd/PlayerControllerTrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/crowd/Follower.h"
#include "game/crowd/InvisibleWallManager.h"
#include "game/crowd/TileController.h"
#include "game/crowd/TouchInputHandler.h"
#include "game/crowd/TrainGate.h"
#include "game/crowd/TrainWall.h"
#include "game/crowd/TroopsHolder.h"
#include "game/flow/GameManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "game/shared/MoveDirections.h"
#include "game/units/Stickman.h"
#include "game/units/UpgradeData.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {

constexpr const char* kShiftRoutine = "ShiftKilledTroops";

// Null while there is no game manager or no player camera, so callers test the result.
VirtualCamera* PlayerVcam() {
    GameManager* gm = GameManager::sharedInstance.get();
    return gm && gm->playerCamera ? gm->playerCamera->GetComponent<VirtualCamera>() : nullptr;
}

// The buffer is cleared first, so without a physics world the caller gets no hits rather than
// those of the last probe. Callers here all share probeHits_, so a result is good only until the
// next probe.
int OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out) {
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, out, mask) : 0;
}

}  // namespace

// Movement state such as tail, moveCach and isMoving is not listed; it is built up while the level
// runs.
void PlayerControllerTrain::Visit(FieldVisitor& v) {
    v("tailPrefab", tailPrefab);
    v("stickmanPrefab", stickmanPrefab);
    v("myTroopsHolder", myTroopsHolder);
    v("distanceBetweenMovePoints", distanceBetweenMovePoints);
    v("radiusMoveOnMapChecker", radiusMoveOnMapChecker);
    VisitLayerMask(v, "moveLayerMask", moveLayerMask);
    VisitLayerMask(v, "multipliersLayermask", multipliersLayermask);
    VisitLayerMask(v, "destructableWallLayerMask", destructableWallLayerMask);
    VisitLayerMask(v, "wallLayermask", wallLayermask);
    v("stepTimeDefault", stepTimeDefault);
    v("finalStepTimeDefault", finalStepTimeDefault);
    v("subtractorStepTimeDefault", subtractorStepTimeDefault);
    v("middleMoveFactor", middleMoveFactor);
    v("firstMoveEase", firstMoveEase);
    v("middleMoveEase", middleMoveEase);
    v("lastMoveEase", lastMoveEase);
    v("subtractorEase", subtractorEase);
    v("endMovePS", endMovePS);
    v("troopsCountCanvas", troopsCountCanvas);
    v("troopsCountText", troopsCountText);
    v("currentArmyCount", currentArmyCount);
    v("initialTroopsCount", initialTroopsCount);
    v("moveSpeed", moveSpeed);
    v("forceToHitWall", forceToHitWall);
    v("forceToHitWallYOffset", forceToHitWallYOffset);
    v("myNavMeshAgent", myNavMeshAgent);
    v("snakePartsNavMeshSpeed", snakePartsNavMeshSpeed);
    v("snakePartNavMeshStoppingDistance", snakePartNavMeshStoppingDistance);
    v("snakePartNavMeshRadius", snakePartNavMeshRadius);
    v("snakeStickmanObstacleAvoidance", snakeStickmanObstacleAvoidance);
}

void PlayerControllerTrain::ListenToSoldiers() {
    // The static initialiser runs once per process, so a train in a later level does not subscribe
    // again, which would count each loss twice. The handlers look up sharedInstance at every
    // event, so they serve whichever train is current and skip the train's part when there is
    // none.
    static const bool installed = [] {
        // A car first gives up the soldier's spot, then the train counts the death (as it always has).
        Stickman::killedInPlay.Subscribe([](Stickman& s, DeathType type) {
            if (TroopsHolder* holder = s.GetTroopHolder().get()) holder->RemoveTroop(false);
            if (PlayerControllerTrain* train = sharedInstance.get()) train->TroopGotKilled(type);
        });
        Stickman::recruitJoined.Subscribe([] {
            // A recruit takes the same path as a gate's gain, so the in-game check and the army
            // limit apply to it.
            if (PlayerControllerTrain* train = sharedInstance.get()) train->AddByValue(1, 1);
        });
        Stickman::lostInFight.Subscribe([] {
            // Passing false marks a real loss, so the last soldier to go can end the level in
            // ModifyTroopCount.
            if (PlayerControllerTrain* train = sharedInstance.get()) train->ModifyTroopCount(-1, false);
        });
        Stickman::joinedPyramid.Subscribe([] {
            if (PlayerControllerTrain* train = sharedInstance.get()) train->ModifyTroopCount(-1, false);
        });
        return true;
    }();
    (void)installed;
}

void PlayerControllerTrain::Awake() {
    ListenToSoldiers();
    // The soldier handlers may be installed before this check because they go through
    // sharedInstance. The hooks below belong to one train and are not set when the claim fails.
    if (!SingleInstance<PlayerControllerTrain>::Claim(this, sharedInstance)) return;
    live = this;
    // The handlers hold a reference and test it on each call instead of using a raw pointer to the
    // train. The id given as owner is what OnDestroy uses to drop both subscriptions.
    const Ref<PlayerControllerTrain> self(this);
    GameManager::armyReady.Subscribe(
        [self](bool leftUpgrades) {
            if (PlayerControllerTrain* train = self.get()) train->OnArmyReady(leftUpgrades);
        },
        id().Packed());
    GameManager::armyEntersFight.Subscribe(
        [self](bool fromDraw, int playerFakes) {
            if (PlayerControllerTrain* train = self.get()) train->EnterFight(fromDraw, playerFakes);
        },
        id().Packed());
    // These functions answer questions about the army without the asker knowing this class. With
    // the train gone they report 0 soldiers, no leader and a shake of 0.3.
    GameManager::armies.playerCount = [self] { return self ? self->currentArmyCount : 0; };
    GameManager::armies.playerLeader = [self]() -> Transform* {
        TroopsHolder* holder = self ? self->myTroopsHolder.get() : nullptr;
        Stickman* leader = holder ? holder->GetCurrentLeader() : nullptr;
        return leader ? leader->transform() : nullptr;
    };
    GameManager::armies.shakePower = [self](float steps) { return self ? self->GetShakePower(steps) : 0.3f; };
}

// The release comes first, because the loop below picks from the soldiers under
// playerTroopsParent. With 14 soldiers there and playerFakes at 3, those at indexes 10, 11 and 12
// turn fake and the one at 13 stays as it is. A child without a Stickman does not use up the
// count.
void PlayerControllerTrain::EnterFight(bool fromDraw, int playerFakes) {
    if (fromDraw)
        ReachedFightGateFromDraw();
    else
        ReachedFightGate();
    // Past the first ten, released soldiers turn fake until the count is spent.
    GameManager* gm = GameManager::sharedInstance.get();
    if (Transform* troops = gm ? gm->playerTroopsParent.get() : nullptr) {
        const auto& children = troops->children();
        for (size_t i = 10; i < children.size() && playerFakes > 0; ++i)
            if (Stickman* s = children[i]->gameObject()->GetComponent<Stickman>()) {
                s->SetFakeTroop();
                --playerFakes;
            }
    }
}

// The template has to be swapped before InitPlayerController runs, since that call starts building
// the army.
void PlayerControllerTrain::OnArmyReady(bool leftUpgrades) {
    // Leaving the upgrade screen, the army is built from the soldier dressed there.
    UpgradeData* upgrades = UpgradeData::sharedInstance.get();
    if (leftUpgrades && upgrades && upgrades->stickmanPrefabReserved) {
        stickmanPrefab = upgrades->stickmanPrefabReserved;
        // A pending delayed scale of the copy would otherwise land on the template mid-level.
        Tweens::Kill(*upgrades->stickmanPrefabReserved);
        // The tween just stopped may have left the copy at some scale in between, so it takes the
        // plain prefab's scale.
        if (upgrades->stickmanPrefab)
            upgrades->stickmanPrefabReserved->transform()->SetLocalScale(
                upgrades->stickmanPrefab->transform()->localScale());
    }
    InitPlayerController();
}

void PlayerControllerTrain::OnDestroy() {
    GameManager::armyReady.UnsubscribeOwner(id().Packed());
    GameManager::armyEntersFight.UnsubscribeOwner(id().Packed());
    // A duplicate being destroyed must not cut off the answers of the live train. Release comes
    // last because this test still needs sharedInstance.
    if (sharedInstance.get() == this) {
        GameManager::armies.playerCount = nullptr;
        GameManager::armies.playerLeader = nullptr;
        GameManager::armies.shakePower = nullptr;
    }
    if (live.get() == this) live.Reset();
    SingleInstance<PlayerControllerTrain>::Release(this, sharedInstance);
}

void PlayerControllerTrain::Start() {
    // Already found by an earlier InitPlayerController; by now tail cars may stand on it too.
    if (currentPointOnMap) return;
    Transform* start = GetInitialPointOnMap(transform()->position(), radiusMoveOnMapChecker);
    lastPointOnMap = start;
    currentPointOnMap = start;
}

TroopsHolder* PlayerControllerTrain::HeadHolder() const {
    return myTroopsHolder.get();
}

// ---------------------------------------------------------------------------------------------
// Grid movement

void PlayerControllerTrain::InitPlayerController() {
    // Tail cars anchor on the start tile, so find it now if the level has not started us yet.
    if (!currentPointOnMap) {
        lastPointOnMap = currentPointOnMap =
            GetInitialPointOnMap(transform()->position(), radiusMoveOnMapChecker);
    }
    // A bulk of 1 spreads a large opening army over frames, one new car in each.
    StartGeneration(initialTroopsCount, 1, nullptr);
    if (TroopsHolder* head = HeadHolder()) head->SetNextLeader();
    // The parent and the camera target are saved here because a wall push can hang the head on a
    // soldier and point the camera at him; FailToBreakWall and RetrieveFollowTargets put them
    // back.
    originalParent = transform()->parent();
    GameManager* gm = GameManager::sharedInstance.get();
    if (gm && gm->playerCamera)
        if (auto* cam = gm->playerCamera->GetComponent<VirtualCamera>())
            originalVcamFollowTarget = cam->GetFollow();
    if (NavMeshAgent* agent = myNavMeshAgent.get()) {
        agent->speed = snakePartsNavMeshSpeed;
        agent->stoppingDistance = snakePartNavMeshStoppingDistance;
        agent->radius = snakePartNavMeshRadius;
    }
}

void PlayerControllerTrain::FollowSwipes(TouchInputHandler& touch) {
    const Ref<PlayerControllerTrain> self(this);
    touch.swipeEvent.Subscribe([self](MoveDirection direction) {
        if (PlayerControllerTrain* train = self.get()) train->Swipe(direction);
    });
}

// Accepts a swipe only in game, while swipes are not held back, if it differs from the last
// accepted one and no other is waiting. Update leaves the entry in place while the train moves, so
// one swipe made during a slide is kept and further ones are dropped. With
// distanceBetweenMovePoints at 2, RIGHT queues (2, 0, 0), the offset to the next tile and not a
// unit direction.
void PlayerControllerTrain::Swipe(MoveDirection direction) {
    if (temporaryStopSwipes || !GameManager::IsIn(GameState::InGame) || direction == pastDirection ||
        !moveCach.empty())
        return;
    pastDirection = direction;
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayMove();
    Vec3 dir;
    switch (direction) {
        case MoveDirection::UP:
            dir = Vec3(0, 0, 1);
            break;
        case MoveDirection::DOWN:
            dir = Vec3(0, 0, -1);
            break;
        case MoveDirection::RIGHT:
            dir = Vec3(1, 0, 0);
            break;
        case MoveDirection::LEFT:
            dir = Vec3(-1, 0, 0);
            break;
        default:
            return;
    }
    moveCach.push_back(dir * distanceBetweenMovePoints);
}

void PlayerControllerTrain::Update() {
    if (isMoving || moveCach.empty()) return;
    // Set before the routine starts, so the next Update cannot start a second slide beside it.
    isMoving = true;
    moveVector = moveCach.front();
    StartRoutine(*this, MoveOnMap(), "MoveOnMap");
    // A slide that meets a destructible wall clears moveCach itself, and erasing from an empty
    // vector is undefined, hence the second test.
    if (!moveCach.empty()) moveCach.erase(moveCach.begin());
}

// While a leader pushes a wall the head is his child and would take on his bobbing and turning.
// The height and rotation saved in ReachedBreakableWall are put back every frame, and only x and z
// follow him. The ride ends by itself once the head is under its original parent again.
void PlayerControllerTrain::KeepRidingHeadUpright() {
    if (!isRidingLeader_) return;
    Transform* head = transform();
    if (head->parent() == originalParent.get()) {
        isRidingLeader_ = false;
        return;
    }
    const Vec3 p = head->position();
    head->SetPosition(Vec3(p.x, rideHeight_, p.z));
    head->SetRotation(rideRotation_);
}

void PlayerControllerTrain::LateUpdate() {
    KeepRidingHeadUpright();
    Transform* panel = troopsCountCanvas.get();
    if (!panel) return;
    // Found by tag once and then kept; while there is no such camera the search repeats each
    // frame.
    if (!mainCamera_)
        if (GameObject* cam = FindWithTag("MainCamera")) mainCamera_ = cam->transform();
    Transform* cam = mainCamera_.get();
    if (!cam) return;
    // LookAt turns the panel's forward axis to the camera and the half turn points it away again.
    // Setting y to zero then drops the sideways turn, which leaves the tilt.
    panel->LookAt(cam->position());
    panel->Rotate(Vec3(0, 1, 0), 180.f, Space::Self);
    Vec3 e = panel->eulerAngles();
    e.y = 0.f;
    panel->SetEulerAngles(e);
}

// Returns the tile at the given spot, or null when the way is closed there. A success also cuts
// the tile's grass, even if the caller only asks whether the slide goes on, and every call
// overwrites probeHits_.
Transform* PlayerControllerTrain::CheckCanMove(Vec3 center, float radius, bool /*isSudden*/) {
    OverlapSphere(center, radius, moveLayerMask, probeHits_);
    Collider* tile = nullptr;
    Collider* car = nullptr;
    for (Collider* c : probeHits_) {
        if (c->gameObject()->CompareTag("Tile")) tile = c;
        if (c->gameObject()->CompareTag("Follower")) car = c;
    }
    if (!tile) return nullptr;
    if (car) {
        Follower* found = car->gameObject()->GetComponentInParent<Follower>();
        if (!found || tail.empty() || !tail.front() || !tail.back()) return nullptr;
        // A car closes its tile, except for the last car's tile on the first step of a slide,
        // since that car moves away in the same step. With the head on H and cars on B, C and D,
        // the head may enter D: the cars go to H, B and C. If the first car still shares the
        // head's tile the tail does not move in this step, so the exception does not hold.
        const bool onLastCarTile = found->currentPointOnMap == tail.back()->currentPointOnMap;
        const bool firstCarLeftHead = !(tail.front()->currentPointOnMap == currentPointOnMap);
        if (!(onLastCarTile && firstCarLeftHead && isFirstMoveIteration)) return nullptr;
    }
    if (auto* tc = tile->gameObject()->GetComponent<TileController>()) tc->CutGrass(0.2f, true);
    return tile->transform();
}

// Needs exactly one collider within the radius. With none, or with a car standing there as well,
// the result is null, so the start tile is best looked up before cars are added.
Transform* PlayerControllerTrain::GetInitialPointOnMap(Vec3 center, float radius) {
    OverlapSphere(center, radius, moveLayerMask, probeHits_);
    if (probeHits_.size() != 1) return nullptr;
    Collider* c = probeHits_.front();
    if (auto* tc = c->gameObject()->GetComponent<TileController>()) tc->CutGrass(0.1f, false);
    return c->transform();
}

// One whole slide, suspended at each tween. When something stops this routine at a wait, nothing
// after the loop runs, so whoever stops it has to clear isMoving.
Routine PlayerControllerTrain::MoveOnMap() {
    movingEvent.Invoke();
    isFirstMoveIteration = true;
    float stepsTaken = 1.f;
    const float probeRadius = radiusMoveOnMapChecker;
    while (true) {
        Transform* head = transform();
        if (!CheckCanMove(head->position() + moveVector, probeRadius, false)) break;
        Transform* next = CheckCanMove(head->position() + moveVector, probeRadius, false);
        if (!next) break;
        // The old tile is saved before the new one replaces it, because the first car is sent
        // there below.
        lastPointOnMap = currentPointOnMap;
        currentPointOnMap = next;
        const Vec3 nextPos = next->position();

        if (OverlapSphere(nextPos, 0.2f, multipliersLayermask, probeHits_) > 0) {
            bool subtract = false;
            for (Collider* c : probeHits_)
                if (auto* gate = c->gameObject()->GetComponent<TrainGate>(); gate && gate->IsSubtractor())
                    subtract = true;
            isSubtractorInWay = subtract;
        }

        // Only a wall whose collider still has child objects stops the train. The break comes
        // before the cars are sent on and before the head's tween, so the whole train stays in
        // front of the wall.
        if (OverlapSphere(nextPos, 0.2f, destructableWallLayerMask, probeHits_) > 0 &&
            probeHits_.front()->transform()->childCount() > 0) {
            currentDestructableWallManager =
                probeHits_.front()->gameObject()->GetComponentInParent<TrainWall>();
            break;
        }

        currentStepTime = stepTimeDefault;
        // Looks one tile past the next one: if that is closed, the coming step is the last and
        // gets the final time and ease.
        if (!CheckCanMove(nextPos + moveVector, probeRadius, false)) {
            currentEaseType = lastMoveEase;
            currentStepTime = finalStepTimeDefault;
        } else {
            currentEaseType = middleMoveEase;
            // Middle steps get shorter as the slide goes on. With a default of 0.2 and a factor of
            // 1, stepsTaken of 1, 2 and 4 gives 0.2, 0.1 and 0.05 seconds.
            currentStepTime = stepTimeDefault / stepsTaken * middleMoveFactor;
        }
        // Later assignments win. A first step that is also the last keeps the final step's time
        // but takes the first step's ease, and a subtracting gate replaces both.
        if (isFirstMoveIteration) currentEaseType = firstMoveEase;
        if (isSubtractorInWay) {
            currentEaseType = subtractorEase;
            currentStepTime = subtractorStepTimeDefault;
        }

        // The order must be front to back: SetNewDestination updates a car's lastPointOnMap, and
        // the car behind it then reads the tile just vacated.
        for (size_t i = 0; i < tail.size(); ++i) {
            Follower* car = tail[i].get();
            if (!car) continue;
            if (i == 0) {
                // New cars are stacked on one tile, and this test unfolds them one per step. With
                // the head and all cars on A, the head moves to B and the tail stays. On the next
                // step, to C, the first car goes to B while the others are sent to A, where they
                // already stand.
                if (car->currentPointOnMap == lastPointOnMap) break;
                car->SetNewDestination(lastPointOnMap.get(), false);
            } else if (Follower* ahead = tail[i - 1].get()) {
                car->SetNewDestination(ahead->lastPointOnMap.get(), false);
            }
        }

        Tweens::LookAtY(*head, nextPos, 0.1f);
        co_await Tweens::Move(*head, nextPos, currentStepTime).SetEase(currentEaseType);

        // The head waits at a subtracting gate, checking once a frame, until isSubtractorInWay is
        // cleared from outside this loop. Meanwhile an empty head holder is refilled from the cars
        // behind it.
        if (isSubtractorInWay && !temporaryStopSwipes) {
            while (true) {
                TroopsHolder* holder = HeadHolder();
                if (holder && !holder->IsHasAnyTroop()) RestartShiftKilledTroops();
                if (!isSubtractorInWay) break;
                co_await NextFrame();
            }
        }

        // Clearing isMoving from elsewhere ends the slide at the tile just reached instead of
        // halfway between two.
        if (CheckCanMove(transform()->position() + moveVector, probeRadius, false) && isMoving) {
            stepsTaken += 1.f;
            isFirstMoveIteration = false;
            continue;
        }
        // The next probe is measured from the head's position, so the head is put exactly on its
        // tile and small tween errors cannot add up.
        if (Transform* n = currentPointOnMap.get()) transform()->SetPosition(n->position());
        break;
    }

    if (TrainWall* wall = currentDestructableWallManager.get()) {
        // A lone soldier does not take on the wall: the reference is dropped and the slide ends
        // like any other stop.
        if (currentArmyCount == 1) {
            currentDestructableWallManager.Reset();
        } else {
            Vec3 target = transform()->position();
            if (Transform* end = wall->EndDestination()) {
                // On the train's line through the wall, 2 units nearer than the last try.
                const Vec3 way = DirectionVector(wall->ThroughDirection());
                const Vec3 e = end->position();
                // The first two terms remove the head's share along the way, the last puts in the
                // end point's share less 2. For a way of (0, 0, 1), a head at (3, 0, 4) and an end
                // at (5, 1, 12), this gives (3, 0, 10), and y then becomes 1. The moved end point
                // is stored, so another try aims at z 8.
                Vec3 next = target - way * glm::dot(target, way) + way * (glm::dot(e, way) - 2.f);
                next.y = e.y;
                end->SetPosition(next);
                target = end->position();
            }
            // Stops every routine of the train, this one included; the wall takes over the stop.
            ReachedDestructableWall(target);
            co_return;
        }
    }

    isMoving = false;
    stoppedEvent.Invoke();
    // If swipes were held back, this stop only lifts the hold. Otherwise gaps left by lost
    // soldiers are filled from the cars behind.
    if (temporaryStopSwipes)
        temporaryStopSwipes = false;
    else
        RestartShiftKilledTroops();
    if (TroopsHolder* holder = HeadHolder()) holder->SetNextLeader();
    if (endMovePS) endMovePS->Play();
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
    for (size_t i = 0; i < tail.size(); ++i)
        if (Follower* car = tail[i].get())
            if (TroopsHolder* h = car->myTroopsHolder.get()) h->DoSignWave(static_cast<float>(i) * 0.08f);
    // A jelly wall the train stopped against wobbles.
    ForEachHolder([](TroopsHolder& h) { h.JiggleFrontWall(); });
}

// Adds one empty car at the end. Without a usable template the tail keeps its size, which
// GenerateTroops takes as the sign to give up.
void PlayerControllerTrain::AddFollower() {
    if (!tailPrefab) return;
    GameObject* go = Instantiate(*tailPrefab, Vec3(0), Quat(1, 0, 0, 0));
    Follower* car = go->GetComponent<Follower>();
    if (!car) {
        Log::Info("tail car template has no Follower");
        Destroy(go);
        return;
    }
    // The new car shares the last car's tile, or the head's tile when there is no car yet, and
    // moves off it as the train goes on.
    Transform* anchor =
        tail.empty() || !tail.back() ? currentPointOnMap.get() : tail.back()->currentPointOnMap.get();
    car->lastPointOnMap = anchor;
    car->currentPointOnMap = anchor;
    if (anchor) go->transform()->SetPosition(anchor->position());
    go->name += std::to_string(tail.size());
    tail.push_back(car);
}

// It is the front car that leaves, whatever the argument, and its object is not destroyed here.
// The others close up by one step: the new front car goes to the head's last tile and each car
// after it to the tile the one ahead has just left.
void PlayerControllerTrain::RemoveATail(Transform* /*tailToBeRemoved*/) {
    if (tail.empty()) return;
    tail.erase(tail.begin());
    for (size_t i = 0; i < tail.size(); ++i) {
        Follower* car = tail[i].get();
        if (!car) continue;
        Transform* dest = nullptr;
        if (i == 0)
            dest = lastPointOnMap.get();
        else if (Follower* ahead = tail[i - 1].get())
            dest = ahead->lastPointOnMap.get();
        car->SetNewDestination(dest, false);
    }
}

// Three steps with four cars in tow give 0.3 + 0.4 = 0.7.
float PlayerControllerTrain::GetShakePower(float stepsTaken) const {
    return stepsTaken / 10.f + static_cast<float>(tail.size()) / 10.f;
}

// ---------------------------------------------------------------------------------------------
// Army size

void PlayerControllerTrain::MultiplyByValue(float multiplierVal, int bulkFollowers) {
    if (!GameManager::IsIn(GameState::InGame)) return;
    // Only the gain is generated, hence the multiplier less 1. Seven soldiers times 1.5 gives 3.5,
    // rounded up to 4, so the army becomes 11. A multiplier below 1 gives a negative gain, which
    // GainUpToLimit turns into 0.
    const double amount = std::ceil((static_cast<double>(multiplierVal) - 1.0) * currentArmyCount);
    StartGeneration(GainUpToLimit(amount), bulkFollowers, nullptr);
}

void PlayerControllerTrain::AddByValue(int addVal, int bulkFollowers) {
    if (!GameManager::IsIn(GameState::InGame)) return;
    StartGeneration(GainUpToLimit(addVal), bulkFollowers, nullptr);
}

int PlayerControllerTrain::GainUpToLimit(double amount) const {
    // With 40 places left, a gain of 100 becomes 40; an army already over the limit has no room at
    // all. An amount that is not finite counts as 0, and clamping before the cast matters because
    // converting a double outside the int range is undefined.
    const double room = std::max(0, kMaxArmyCount - currentArmyCount);
    return static_cast<int>(std::clamp(std::isfinite(amount) ? amount : 0.0, 0.0, room));
}

// A subtracting gate takes soldiers one by one as they pass, not through the count.
void PlayerControllerTrain::SubtractByValue(int) {}

// Gives a place to a soldier who already exists. Unlike the gains above, this call checks neither
// the game state nor the limit.
void PlayerControllerTrain::InsertStickman(Stickman* temp) {
    StartGeneration(1, 1, temp);
}

void PlayerControllerTrain::StartGeneration(int amount, int bulkFollowers, Stickman* idleStickman) {
    StartRoutine(*this, GenerateTroops(amount, bulkFollowers, Ref<Stickman>(idleStickman)), "GenerateTroops");
}

Routine PlayerControllerTrain::GenerateTroops(int amountToGenerate, int bulkFollowers,
                                              Ref<Stickman> idleStickman) {
    if (Transform* panel = troopsCountCanvas.get()) {
        // A punch still running is finished first. Otherwise localScale would be read in mid-swing
        // and quick gains in a row would leave the panel at a wrong size.
        Tweens::Complete(*panel);
        Tweens::PunchScale(*panel, panel->localScale() / 5.f, 0.5f, 10, 1.f).SetEase(Ease::OutCubic);
    }
    // The recruit is looked up at every addition: it may die between frames.
    auto fill = [&](TroopsHolder* holder) {
        // The amount left is shared by all calls, so filling goes on from holder to holder until
        // it is spent.
        while (holder && amountToGenerate > 0 && holder->IsHasCapacity()) {
            holder->AddTroop(idleStickman.get());
            --amountToGenerate;
        }
    };
    fill(HeadHolder());
    for (size_t i = 0; i < tail.size() && amountToGenerate > 0; ++i)
        if (Follower* car = tail[i].get()) fill(car->myTroopsHolder.get());
    int currentBulk = 0;
    while (amountToGenerate > 0) {
        const size_t before = tail.size();
        AddFollower();
        if (tail.size() == before) co_return;  // no car template: nowhere to put them
        if (Follower* car = tail.back().get()) fill(car->myTroopsHolder.get());
        currentBulk += 1;
        // bulkFollowers is the number of cars added per frame. With 2, three new cars come as two
        // in one frame and one in the next; 0 works like 1.
        if (currentBulk >= bulkFollowers) {
            currentBulk = 0;
            co_await NextFrame();
        }
    }
}

void PlayerControllerTrain::ModifyTroopCount(int val, bool isByShift) {
    // The sum is made in 64 bits so that it cannot overflow before it is clamped. A count of 3
    // with a change of -5 ends at 0.
    currentArmyCount = static_cast<int>(std::clamp(static_cast<int64_t>(currentArmyCount) + val, int64_t{0},
                                                   int64_t{std::numeric_limits<int>::max()}));
    if (currentArmyCount <= 0) {
        currentArmyCount = 0;
        GameManager* gm = GameManager::sharedInstance.get();
        if (GameManager::IsIn(GameState::InGame) && !isByShift) {
            // Everything else the train runs is stopped before Lose starts; the other way round,
            // Lose would be stopped along with it. MoveOnMap cannot finish after this, so isMoving
            // is cleared by hand.
            StopAllRoutines(*this);
            isMoving = false;
            StartRoutine(*this, gm->Lose(), "Lose");
        }
    }
    WriteCount();
}

void PlayerControllerTrain::WriteCount() {
    if (TextMesh* text = troopsCountText.get()) text->text = std::to_string(currentArmyCount);
}

// The car has already given up the soldier's spot and lowered the count.
void PlayerControllerTrain::TroopGotKilled(DeathType) {}

// The old pass is stopped first, so restarting never leaves two of them under this name.
void PlayerControllerTrain::RestartShiftKilledTroops() {
    StopRoutine(*this, kShiftRoutine);
    StartRoutine(*this, ShiftKilledTroops(), kShiftRoutine);
}

// Closes gaps in three stages: the head is filled from the cars, cars with room are filled from
// those behind, and emptied cars are destroyed. There is no wait before the last line, so no other
// routine sees the train half shifted.
Routine PlayerControllerTrain::ShiftKilledTroops() {
    TroopsHolder* head = HeadHolder();
    if (head && head->IsHasCapacity()) {
        for (size_t j = 0; j < tail.size() && head->IsHasCapacity(); ++j) {
            Follower* car = tail[j].get();
            TroopsHolder* from = car ? car->myTroopsHolder.get() : nullptr;
            if (from && from->IsHasAnyTroop()) head->ShiftTroops(from);
        }
    }
    // If the head still has room, the loop above has already drawn on every car, so there is
    // nothing left to spread.
    if (head && !head->IsHasCapacity()) {
        // Every car between a filling car and `source` has been emptied into it, so the search
        // for the next source resumes where the last one stopped: one pass over the train.
        size_t source = 1;
        for (size_t i = 0; i < tail.size(); ++i) {
            TroopsHolder* into = tail[i] ? tail[i]->myTroopsHolder.get() : nullptr;
            if (!into || !into->IsHasCapacity()) continue;
            // The source is always behind the filling car, so soldiers only move forward.
            source = std::max(source, i + 1);
            while (source < tail.size() && into->IsHasCapacity()) {
                TroopsHolder* from = tail[source] ? tail[source]->myTroopsHolder.get() : nullptr;
                if (from && from->IsHasAnyTroop()) into->ShiftTroops(from);
                // A car that is only partly emptied stays the source for the next filling car.
                // With ten places per car and a full head, cars holding 4, 0, 5 and 8 end up with
                // 10, 7, 0 and 0.
                if (!from || !from->IsHasAnyTroop()) ++source;
            }
            // Room left here means the search ran to the end of the tail, so later cars have
            // nothing to receive either.
            if (into->IsHasCapacity()) break;
        }
    }
    // The first car is kept even when empty, so this step never leaves a train without a tail. The
    // list is rebuilt rather than erased from, which keeps the order and takes one pass.
    if (tail.size() > 1) {
        std::vector<Ref<Follower>> kept;
        kept.reserve(tail.size());
        kept.push_back(tail.front());
        for (size_t i = 1; i < tail.size(); ++i) {
            Follower* car = tail[i].get();
            TroopsHolder* h = car ? car->myTroopsHolder.get() : nullptr;
            if (h && h->IsHasAnyTroop()) {
                kept.push_back(tail[i]);
            } else if (car) {
                Destroy(car->gameObject());
            }
        }
        tail = std::move(kept);
    }
    co_await EndOfFrame();
}

// Used after a destructible wall. ReachedDestructableWall stops the slide's routine before its
// closing lines, so the gap filling, the new leader and the end effect are made up for here.
Routine PlayerControllerTrain::DelayedShift(float waitTime) {
    co_await Seconds(waitTime);
    StartRoutine(*this, ShiftKilledTroops(), kShiftRoutine);
    if (TroopsHolder* head = HeadHolder()) head->SetNextLeader();
    if (endMovePS) endMovePS->Play();
}

// Replaces the running count with the number of children under the holders' troopsParent objects.
// Soldiers parented elsewhere at that moment are not counted.
void PlayerControllerTrain::ForceUpdateTroopsCount() {
    Log::Info("current troops count=" + std::to_string(currentArmyCount));
    int count = 0;
    if (TroopsHolder* head = HeadHolder(); head && head->troopsParent)
        count += head->troopsParent->childCount();
    for (auto& car : tail)
        if (car && car->myTroopsHolder && car->myTroopsHolder->troopsParent)
            count += car->myTroopsHolder->troopsParent->childCount();
    currentArmyCount = count;
    Log::Info("updated troops count=" + std::to_string(currentArmyCount));
}

void PlayerControllerTrain::ShiftHeadBack() {
    Log::Info("shift head back");
    if (TroopsHolder* head = HeadHolder()) head->DestroyAllMyTroops();
}

void PlayerControllerTrain::EquipGearSword(SwordObject newSword) {
    // A negative index leaves the swords as they are. The flag is true for the head's holder and
    // false for the cars.
    if (newSword.swordIndex < 0) return;
    if (TroopsHolder* head = HeadHolder()) head->EquipGearSword(newSword, true);
    for (auto& car : tail)
        if (car && car->myTroopsHolder) car->myTroopsHolder->EquipGearSword(newSword, false);
}

void PlayerControllerTrain::EquipGearHelmet(HelmetObject newHelmet) {
    if (newHelmet.helmetIndex == -1) return;
    if (TroopsHolder* head = HeadHolder()) head->EquipGearHelmet(newHelmet, true);
    for (auto& car : tail)
        if (car && car->myTroopsHolder) car->myTroopsHolder->EquipGearHelmet(newHelmet, false);
}

// ---------------------------------------------------------------------------------------------
// Walls and the fight gate

template <class F>
void PlayerControllerTrain::ForEachHolder(F&& f) {
    // The head's holder comes first, then the cars from front to back; a missing car or holder is
    // skipped.
    if (TroopsHolder* head = HeadHolder()) f(*head);
    // The callbacks never add or remove cars, but a copy keeps the loop safe if one ever does.
    const std::vector<Ref<Follower>> cars = tail;
    for (const Ref<Follower>& car : cars)
        if (car && car->myTroopsHolder) f(*car->myTroopsHolder);
}

// Stops troop generation and gap filling as well as the slide. Steps the cars have begun are
// routines of their own and run on.
void PlayerControllerTrain::StopSnakeMovement() {
    StopAllRoutines(*this);
    isMoving = false;
}

// One step without a tween: the cars are handed tiles by the same rules as in MoveOnMap, but jump
// to them. When the way is closed it returns false before it has changed any tile reference.
bool PlayerControllerTrain::SuddenStep(bool isTurning) {
    Transform* head = transform();
    Transform* next = CheckCanMove(head->position() + moveVector, radiusMoveOnMapChecker, true);
    if (!next) return false;
    lastPointOnMap = currentPointOnMap;
    currentPointOnMap = next;
    for (size_t i = 0; i < tail.size(); ++i) {
        Follower* car = tail[i].get();
        if (!car) continue;
        if (i == 0) {
            if (car->currentPointOnMap == lastPointOnMap) break;
            car->SetNewDestination(lastPointOnMap.get(), true);
        } else if (Follower* ahead = tail[i - 1].get()) {
            car->SetNewDestination(ahead->lastPointOnMap.get(), true);
        }
    }
    // A slide still running would go on pulling the head away from the tile it is about to be
    // placed on.
    Tweens::Kill(*head, false);
    if (isTurning) Tweens::LookAtY(*head, next->position(), 0.1f);
    head->SetPosition(next->position());
    return true;
}

void PlayerControllerTrain::SetMoveDirection(MoveDirection dir) {
    // IDLE keeps the old vector, so the train goes on in the direction it last had.
    if (dir != MoveDirection::IDLE) moveVector = DirectionVector(dir) * distanceBetweenMovePoints;
}

// The whole slide happens inside this call, with no frame between steps. It also lifts the hold on
// swipes at the end, so a caller that set temporaryStopSwipes finds it cleared on return.
void PlayerControllerTrain::SuddenMovement(MoveDirection dirToMove) {
    SetMoveDirection(dirToMove);
    isMoving = true;
    while (SuddenStep(true)) {
        const bool more = CheckCanMove(transform()->position() + moveVector, radiusMoveOnMapChecker, true);
        if (!more || !isMoving) break;
    }
    isMoving = false;
    temporaryStopSwipes = false;
}

void PlayerControllerTrain::ReachedBreakableWall(Vec3 posOfWall, bool isSpecialRigidBodyWall) {
    GameManager* gm = GameManager::sharedInstance.get();
    if (isSpecialRigidBodyWall && gm) gm->SwitchToWallCamera();
    Log::Info("reach breakable wall");
    temporaryStopSwipes = true;
    // The stop below sets isMoving to false, so a swipe left in the queue would let Update start a
    // new slide during the push.
    moveCach.clear();
    StopSnakeMovement();
    TroopsHolder* head = HeadHolder();
    if (head) head->ReleaseAllTroopsToPush(posOfWall, isSpecialRigidBodyWall);
    if (isSpecialRigidBodyWall && head) {
        Stickman* leader = head->GetCurrentLeader();
        // Without a wall camera the player camera follows the leader through the push, with
        // heavier damping in y and z.
        if (leader && !(gm && gm->wallCamera))
            if (VirtualCamera* cam = PlayerVcam()) {
                cam->SetFollow(leader->transform());
                cam->damping.y = 10.f;
                cam->damping.z = 10.f;
            }
        // Height and rotation are read before the head is hung on the leader, so they are those of
        // the standing train. KeepRidingHeadUpright relies on them from the next LateUpdate on.
        if (leader) {
            isRidingLeader_ = true;
            rideHeight_ = transform()->position().y;
            rideRotation_ = transform()->rotation();
            transform()->SetParent(leader->transform(), true);
        }
    }
    // The head's holder was released above, because its leader was needed first, and must not be
    // released twice.
    ForEachHolder([&](TroopsHolder& h) {
        if (&h != head) h.ReleaseAllTroopsToPush(posOfWall, isSpecialRigidBodyWall);
    });
}

void PlayerControllerTrain::FailToBreakWall(MoveDirection dirToMove, bool isSpecialRbWall) {
    if (isSpecialRbWall) {
        // Going back under the original parent also ends the ride, as KeepRidingHeadUpright tests
        // for that parent.
        transform()->SetParent(originalParent.get(), true);
        // The push back starts from the head's tile, not from where its leader took it.
        if (Transform* tile = currentPointOnMap.get()) transform()->SetPosition(tile->position());
        if (GameManager* gm = GameManager::sharedInstance.get()) gm->ReActivateOriginalCamera();
    }
    Log::Info("Fail Break wall");
    moveCach.clear();
    temporaryStopSwipes = true;
    ForEachHolder([isSpecialRbWall](TroopsHolder& h) { h.RetrieveAllTroops(isSpecialRbWall); });
    SuddenMovement(Opposite(dirToMove));
    // The head has jumped within one frame, so the camera is refreshed after the slide and not
    // before it.
    GameManager* gm = GameManager::sharedInstance.get();
    if (CustomVcamFollow* follow = gm ? gm->myVCamFollow.get() : nullptr)
        follow->ForceFollow();
    else if (VirtualCamera* cam = PlayerVcam())
        cam->InvalidatePreviousState();
}

// Same order as after a failed push, but the slide goes in the given direction itself and not its
// opposite.
void PlayerControllerTrain::WallBroken(MoveDirection dirToMove, bool isSpecialRbWall) {
    Log::Info("Break wall");
    moveCach.clear();
    temporaryStopSwipes = true;
    ForEachHolder([isSpecialRbWall](TroopsHolder& h) { h.RetrieveAllTroops(isSpecialRbWall); });
    SuddenMovement(dirToMove);
}

// currentDestructableWallManager stays set during the attack; the two outcome methods need it and
// return at once without it.
void PlayerControllerTrain::ReachedDestructableWall(Vec3 posToReach) {
    if (GameManager* gm = GameManager::sharedInstance.get()) gm->SwitchToWallCamera();
    Log::Info("reach breakable wall");
    moveCach.clear();
    temporaryStopSwipes = true;
    StopSnakeMovement();
    ForEachHolder([posToReach](TroopsHolder& h) { h.ReleaseAllTroopsToBreakWall(posToReach); });
}

Transform* PlayerControllerTrain::LeaderWallDestination() const {
    TrainWall* wall = currentDestructableWallManager.get();
    return wall ? wall->LeaderDestination() : nullptr;
}

// With no wall at hand the direction of the last move is used, and UP when that gives none, so the
// fallback never yields IDLE.
MoveDirection PlayerControllerTrain::WallDirection() const {
    if (TrainWall* wall = currentDestructableWallManager.get()) return wall->ThroughDirection();
    const MoveDirection slid = NearestDirection(moveVector);
    return slid == MoveDirection::IDLE ? MoveDirection::UP : slid;
}

void PlayerControllerTrain::FailedToBreakDestructableWall() {
    TrainWall* wall = currentDestructableWallManager.get();
    // The reference is reset at the end, so a second report of the same outcome does nothing.
    if (!wall) return;
    if (GameManager* gm = GameManager::sharedInstance.get()) gm->ReActivateOriginalCamera();
    Log::Info("failed to break wall");
    moveCach.clear();
    temporaryStopSwipes = true;
    ForEachHolder([](TroopsHolder& h) { h.RetrieveAllTroopsDestructableWall(); });
    // The roll-back direction is asked from the wall before the reference is dropped. DelayedShift
    // comes after the slide, when the cars have their new tiles.
    SuddenMovement(wall->RollBackDirection());
    currentDestructableWallManager.Reset();
    StartRoutine(*this, DelayedShift(0.6f), "DelayedShift");
}

void PlayerControllerTrain::DestructableWallBroken() {
    TrainWall* wall = currentDestructableWallManager.get();
    if (!wall) return;
    Log::Info("Break wall");
    moveCach.clear();
    temporaryStopSwipes = true;
    ForEachHolder([](TroopsHolder& h) { h.RetrieveAllTroopsDestructableWall(); });
    // On success the wall names the direction to go on in; the rest runs as after a failure, with
    // 1 second instead of 0.6 before the gaps are filled.
    SuddenMovement(wall->SuccessDirection());
    currentDestructableWallManager.Reset();
    StartRoutine(*this, DelayedShift(1.f), "DelayedShift");
}

Routine PlayerControllerTrain::RetrieveFollowTargets(bool isSpecialRbWall) {
    if (!isSpecialRbWall) co_return;
    co_await Seconds(1.f);
    if (VirtualCamera* cam = PlayerVcam()) cam->SetFollow(originalVcamFollowTarget.get());
}

Routine PlayerControllerTrain::HitReflector() {
    isMoving = false;
    co_await NextFrame();
    // After the reversal the former front car has the highest index. The loop counts down, so the
    // head visits the tiles from the nearest car's to the farthest one's.
    std::reverse(tail.begin(), tail.end());
    for (int k = static_cast<int>(tail.size()) - 1; k >= 0; --k) {
        Follower* car = tail[static_cast<size_t>(k)].get();
        Transform* target = car ? car->lastPointOnMap.get() : nullptr;
        if (!target) continue;
        lastPointOnMap = currentPointOnMap;
        currentPointOnMap = target;
        const Ref<Transform> goal(target);
        while (goal && glm::distance(transform()->position(), goal->position()) > 0.01f) {
            const Vec3 p = transform()->position();
            const Vec3 to = goal->position() - p;
            const float step = moveSpeed * Time::deltaTime;
            // With moveSpeed 5 and a frame of 0.02 seconds the head covers 0.1 units. A shorter
            // remainder is taken in one go, which prevents overshooting and never normalises a
            // zero vector.
            transform()->SetPosition(glm::length(to) <= step ? goal->position()
                                                             : p + glm::normalize(to) * step);
            co_await NextFrame();
        }
        if (k == 0 && goal) transform()->SetPosition(goal->position());
    }
}

// Leaves walls only along the sides of the path. A move along x hides the left and right walls and
// keeps up and down; a move along z does the reverse. A zero direction hides none, so all four
// stay.
void PlayerControllerTrain::SpawnCorridorPiece(Vec3 at, Vec3 dir) {
    GameManager* gm = GameManager::sharedInstance.get();
    if (!gm || !gm->invisibleWallsPrefab) return;
    GameObject* go = Instantiate(*gm->invisibleWallsPrefab, at, Quat(1, 0, 0, 0));
    auto* walls = go->GetComponent<InvisibleWallManager>();
    if (!walls) return;
    if (std::fabs(dir.x) > 0.5f) {
        walls->HideLeftWall();
        walls->HideRightWall();
    } else if (std::fabs(dir.z) > 0.5f) {
        walls->HideUpWall();
        walls->HideDownWall();
    }
}

// The soldiers are released first and stay behind while the head and cars jump to the end of the
// slide. Walls are set along the path, and only then are the soldiers told to move.
Routine PlayerControllerTrain::MoveOnMapByNavMesh() {
    Log::Info("move start");
    Log::Info("release all troops");
    ForEachHolder([](TroopsHolder& h) { h.ReleaseAllTroopsForMovement(); });
    Log::Info("start moving without troops as childs");
    isMoving = true;
    auto direction = [this] {
        if (!lastPointOnMap || !currentPointOnMap) return Vec3(0);
        const Vec3 d = currentPointOnMap->position() - lastPointOnMap->position();
        // Two tiles at the same place give a zero direction, since normalising a zero vector would
        // yield NaN.
        return glm::length(d) > 1e-4f ? glm::normalize(d) : Vec3(0);
    };
    while (SuddenStep(false)) {
        // SuddenStep has already moved on, so the piece goes on the tile just left; the final tile
        // gets its own piece after the loop.
        if (lastPointOnMap) SpawnCorridorPiece(lastPointOnMap->position(), direction());
        const bool more = CheckCanMove(transform()->position() + moveVector, radiusMoveOnMapChecker, true);
        if (!more || !isMoving) break;
    }
    if (Transform* cur = currentPointOnMap.get()) {
        transform()->SetPosition(cur->position());
        SpawnCorridorPiece(cur->position(), direction());
    }
    Log::Info("end moving without troops as childs");
    Log::Info("AllTroopsStartMove");
    ForEachHolder([](TroopsHolder& h) { h.AllTroopsStartMove(); });
    Log::Info("move end");
    // Both flags hold until the end of the frame, so no swipe can start a slide before then.
    co_await EndOfFrame();
    isMoving = false;
    temporaryStopSwipes = false;
    stoppedEvent.Invoke();
    if (endMovePS) endMovePS->Play();
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
}

void PlayerControllerTrain::ReachedFightGate() {
    // The queue is emptied because isMoving becomes false, and Update would otherwise start a
    // slide from a swipe made on the way in. Stopping all routines also ends troop generation
    // before the holders let their soldiers go.
    moveCach.clear();
    StopAllRoutines(*this);
    isMoving = false;
    if (TroopsHolder* holder = HeadHolder()) holder->ReleaseAllTroops();
    for (const Ref<Follower>& r : tail)
        if (Follower* car = r.get())
            if (TroopsHolder* h = car->myTroopsHolder.get()) h->ReleaseAllTroops();
}

}  // namespace tt::game
