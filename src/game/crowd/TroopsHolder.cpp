/*
 * Manages the soldiers riding on one car: it seats them on spots read from the template, passes
 * them between cars and sends them off to walls, walks and fights. The number of free places
 * decides both whether a soldier fits and which spot comes next, and each seat gained or lost
 * through AddTroop, TransferStickman or RemoveTroop is reported to the train. Soldiers sent to a
 * wall or on a walk are remembered in lists, from which they are later called back to the car.
 */
#include "game/crowd/TroopsHolder.h"

#include "game/crowd/PlayerControllerTrain.h"
#include "game/effects/Jellyfier.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {

PlayerControllerTrain* Train() {
    return PlayerControllerTrain::sharedInstance.get();
}

// Children already marked destroyed count as no soldier, so callers never give orders to them.
Stickman* TroopOf(Transform* t) {
    if (!t || t->gameObject()->isDestroyed()) return nullptr;
    return t->gameObject()->GetComponent<Stickman>();
}

}  // namespace

void TroopsHolder::Visit(FieldVisitor& v) {
    v("capacity", capacity);
    v("noiseRange", noiseRange);
    v("spotsParent", spotsParent);
    v("troopsParent", troopsParent);
    v("isHead", isHead);
}

void TroopsHolder::Awake() {
    PlayerControllerTrain::ListenToSoldiers();
    PrepareTroopsHolder();
}

// Reads the spot markers, hides them and declares the car empty. Each run takes another random
// amount off capacity, so it must not be repeated on a car that carries soldiers. With capacity 10
// and a draw of 2, the car has 8 places, all free.
void TroopsHolder::PrepareTroopsHolder() {
    spotsPositions.clear();
    if (Transform* spots = spotsParent.get()) {
        spotsPositions.reserve(static_cast<size_t>(spots->childCount()));
        for (Transform* spot : spots->children()) {
            spotsPositions.push_back(spot->localPosition());
            spot->gameObject()->SetActive(false);
        }
    }
    isPrepared = true;
    const int r = Random::Range(0, noiseRange);
    capacity -= r;
    currentEmptyPlaces = capacity;
}

Vec3 TroopsHolder::SpotPosition(int index) const {
    // A template with fewer spot markers than places stacks the extra troops on the car's origin.
    if (index < 0 || static_cast<size_t>(index) >= spotsPositions.size()) return Vec3(0);
    return spotsPositions[static_cast<size_t>(index)];
}

void TroopsHolder::AddTroop(Stickman* idleStickman) {
    if (!isPrepared) PrepareTroopsHolder();
    // A full car ignores the call and the soldier is not added, so check IsHasCapacity first.
    if (currentEmptyPlaces <= 0 || !troopsParent) return;
    PlayerControllerTrain* train = Train();
    // The number of taken places is also the index of the next spot: capacity 8 with 5 free gives
    // index 3, the fourth spot.
    const int s = capacity - currentEmptyPlaces;
    const Vec3 p = SpotPosition(s);
    Stickman* troop = idleStickman;
    if (!troop) {
        if (!train || !train->stickmanPrefab) return;
        GameObject* go = Instantiate(*train->stickmanPrefab, troopsParent.get());
        go->transform()->SetLocalPosition(p);
        go->transform()->SetLocalRotation(Quat(1, 0, 0, 0));
        troop = go->GetComponent<Stickman>();
        // Giving up before any counter changes keeps the free places and the train's count true.
        if (!troop) {
            Destroy(go);
            return;
        }
    } else {
        Transform* t = troop->transform();
        t->SetParent(troopsParent.get(), true);
        Tweens::MoveLocal(*t, p, 0.2f);
        Tweens::RotateLocal(*t, Quat(1, 0, 0, 0), 0.2f);
    }
    troop->UpdateMyOriginalPosition(p, s);
    currentEmptyPlaces -= 1;
    troop->SetconnectedTroopHolder(this);
    if (!idleStickman) {
        troop->AddMoveListeners(train);
        troop->MakePlus1Effect();
    }
    // ReleaseAllTroops reaches only soldiers who were on the car when it ran, so one who joins
    // during the fight is set up for it here.
    if (GameManager::IsIn(GameState::Fight)) troop->SetInitInFight();
    if (train) train->ModifyTroopCount(+1, false);
}

// Does not check for a free place; the caller must, as ShiftTroops does.
void TroopsHolder::TransferStickman(Transform* stickman) {
    if (!stickman || !troopsParent) return;
    stickman->SetParent(troopsParent.get(), true);
    // An earlier move may still be running, and would pull the soldier towards his old spot while
    // the new tween runs.
    Tweens::Kill(*stickman, false);
    const int s = capacity - currentEmptyPlaces;
    const Vec3 p = SpotPosition(s);
    Tweens::MoveLocal(*stickman, p, 0.3f).SetEase(Ease::Linear);
    if (Stickman* troop = stickman->gameObject()->GetComponent<Stickman>()) {
        troop->SetconnectedTroopHolder(this);
        troop->UpdateMyOriginalPosition(p, s);
        troop->EnsureCorrectScale();
    }
    stickman->SetLocalRotation(Quat(1, 0, 0, 0));
    currentEmptyPlaces -= 1;
    if (PlayerControllerTrain* train = Train()) train->ModifyTroopCount(+1, true);
}

// Only the bookkeeping: the soldier himself stays where he is. The guard stops a surplus call from
// raising the free places above capacity or lowering the train's count for nobody.
void TroopsHolder::RemoveTroop(bool isByShift) {
    if (currentEmptyPlaces >= capacity) return;
    currentEmptyPlaces += 1;
    if (PlayerControllerTrain* train = Train()) train->ModifyTroopCount(-1, isByShift);
}

Transform* TroopsHolder::GetLastStickman() const {
    Transform* parent = troopsParent.get();
    if (!parent) return nullptr;
    const auto& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!(*it)->gameObject()->isDestroyed()) return *it;
    return nullptr;
}

bool TroopsHolder::IsHasCapacity() {
    if (!isPrepared) PrepareTroopsHolder();
    return currentEmptyPlaces > 0;
}

bool TroopsHolder::IsHasAnyTroop() const {
    // Both tests matter. Soldiers walking off the car still hold their places, so the counter
    // alone could promise a soldier whom GetLastStickman cannot find.
    return currentEmptyPlaces < capacity && GetLastStickman();
}

void TroopsHolder::ShiftTroops(TroopsHolder* tailTroopsHolder) {
    // Shifting a car into itself would never end: each round frees one place and fills it again.
    if (!tailTroopsHolder || tailTroopsHolder == this) return;
    if (!isPrepared) PrepareTroopsHolder();
    // Stops when either side runs out: 3 free places here and 5 soldiers there move 3 and leave 2.
    // The train hears -1 and then +1 for each, so its total is unchanged.
    while (tailTroopsHolder->IsHasAnyTroop() && currentEmptyPlaces > 0) {
        Transform* last = tailTroopsHolder->GetLastStickman();
        tailTroopsHolder->RemoveTroop(true);
        TransferStickman(last);
    }
}

void TroopsHolder::CollectTroops(std::vector<Stickman*>& out) const {
    out.clear();
    if (Transform* parent = troopsParent.get()) {
        out.reserve(static_cast<size_t>(parent->childCount()));
        for (Transform* child : parent->children())
            if (Stickman* s = TroopOf(child)) out.push_back(s);
    }
}

// The behaviours started below take each soldier off the car in their first step; walking a
// snapshot instead of "while the car has a child" keeps the loops finite whatever they do.
void TroopsHolder::ReleaseAllTroops() {
    std::vector<Stickman*> troops;
    CollectTroops(troops);
    for (Stickman* s : troops) s->GoFight();
}

void TroopsHolder::ReleaseAllTroopsToPush(Vec3 posOfWall, bool isSpecialRigidBodyWall) {
    // Both wall releases share this list, so a new release forgets the soldiers of the previous
    // one. RetrieveAllTroops and RetrieveAllTroopsDestructableWall call back whoever is in it.
    tempListForBreakWalls.clear();
    std::vector<Stickman*> troops;
    CollectTroops(troops);
    for (Stickman* s : troops) {
        tempListForBreakWalls.emplace_back(s);
        s->GoPush(posOfWall, isSpecialRigidBodyWall);
    }
}

void TroopsHolder::ReleaseAllTroopsToBreakWall(Vec3 destination) {
    tempListForBreakWalls.clear();
    std::vector<Stickman*> troops;
    CollectTroops(troops);
    for (Stickman* s : troops) {
        tempListForBreakWalls.emplace_back(s);
        s->GoBreak(destination, true);
    }
}

void TroopsHolder::RetrieveAllTroops(bool isSpecialRbWall) {
    // A soldier who no longer exists gives a null reference and is skipped.
    for (const Ref<Stickman>& r : tempListForBreakWalls)
        if (Stickman* s = r.get()) StartRoutine(*s, s->ReturnToLineCR(isSpecialRbWall), "ReturnToLineCR");
}

void TroopsHolder::RetrieveAllTroopsDestructableWall() {
    for (const Ref<Stickman>& r : tempListForBreakWalls)
        if (Stickman* s = r.get()) s->ReturnToLineDestructableWall(true);
}

void TroopsHolder::ReleaseAllTroopsForMovement() {
    std::vector<Stickman*> troops;
    CollectTroops(troops);
    for (Stickman* s : troops) {
        // Not cleared first, unlike the wall list: soldiers still walking from an earlier jump
        // must stay listed until they rejoin. They are no longer children of the car, so they are
        // not added twice.
        tempListForMovement.emplace_back(s);
        // Off the car, the soldiers keep their ground while it jumps ahead. Their places stay
        // counted as taken.
        s->transform()->SetParent(nullptr, true);
    }
}

void TroopsHolder::AllTroopsStartMove() {
    for (const Ref<Stickman>& r : tempListForMovement)
        if (Stickman* s = r.get()) s->MoveByNavMesh();
    // One loop must own the list; restarting it also gives the new walk its full time limit.
    StopRoutine(*this, "RejoinAfterMove");
    StartRoutine(*this, RejoinAfterMove(), "RejoinAfterMove");
}

Routine TroopsHolder::RejoinAfterMove() {
    // A soldier left behind off its car would miss the next slide and the fight.
    constexpr float kNearSpot = 0.35f;
    // In seconds, as walked adds up frame times.
    constexpr float kMaxWalk = 4.f;
    float walked = 0.f;
    co_await NextFrame();  // the move that sent them is still running this frame
    while (!tempListForMovement.empty()) {
        const PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
        // Past the time limit, or once the train slides again, everyone rejoins from wherever he
        // stands.
        const bool leave = walked > kMaxWalk || (train && train->isMoving);
        Transform* home = troopsParent.get();
        std::erase_if(tempListForMovement, [&](const Ref<Stickman>& r) {
            Stickman* s = r.get();
            if (!s || s->isDead || s->gameObject()->isDestroyed()) return true;
            const Vec3 spot =
                home ? home->TransformPoint(s->GetOriginalPosition()) : s->transform()->position();
            const Vec3 at = s->transform()->position();
            // Height is ignored: a soldier 0.2 off in both x and z is about 0.28 away and rejoins,
            // even if he stands higher. The spot is worked out anew each frame, so it follows the
            // car. Without a home the distance is 0 and he rejoins at once.
            if (!leave && glm::length(Vec2(spot.x - at.x, spot.z - at.z)) > kNearSpot) return false;
            s->SetOldParent(home);
            s->ReturnToLine(false);
            return true;
        });
        walked += Time::deltaTime;
        co_await NextFrame();
    }
}

void TroopsHolder::DestroyAllMyTroops() {
    std::vector<Stickman*> troops;
    CollectTroops(troops);
    for (Stickman* s : troops) s->Kill(DeathType::Subtractor, 100.f, false);
}

void TroopsHolder::SetNextLeader() {
    Transform* parent = troopsParent.get();
    if (!parent) return;
    Stickman* first = nullptr;
    for (Transform* child : parent->children()) {
        Stickman* s = TroopOf(child);
        if (!s) continue;
        // A leader already on the car stays; only when there is none does the first soldier take
        // over.
        if (s->GetIsLeader()) return;
        if (!first) first = s;
    }
    if (!first) return;
    currentLeader = first;
    first->SetLeader();
}

Stickman* TroopsHolder::GetCurrentLeader() const {
    return currentLeader.get();
}

void TroopsHolder::DoSignWave(float delay) {
    Transform* t = troopsParent.get();
    if (!t) return;
    // The car may be gone by the time a tween completes, so the callbacks check this reference
    // instead of using the raw pointer.
    const Ref<Transform> ref(t);
    // Tilt and lift run together, 0.1 s out and 0.1 s back. With delay 0.3 the peak comes at 0.4
    // and rest at 0.5, so rising delays from car to car make a wave.
    Tweens::RotateLocal(*t, Vec3(25, 0, 0), 0.1f).SetEase(Ease::Linear).SetDelay(delay).OnComplete([ref] {
        if (Transform* x = ref.get()) Tweens::RotateLocal(*x, Vec3(0), 0.1f).SetEase(Ease::Linear);
    });
    Tweens::LocalMoveY(*t, 0.5f, 0.1f).SetEase(Ease::Linear).SetDelay(delay).OnComplete([ref] {
        if (Transform* x = ref.get()) Tweens::LocalMoveY(*x, 0.f, 0.1f).SetEase(Ease::Linear);
    });
}

void TroopsHolder::JiggleFrontWall() {
    PlayerControllerTrain* train = Train();
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!train || !world) return;
    Transform* t = transform();
    // The ray reaches only 1 unit ahead, so a car further from the wall has no effect.
    auto hits = world->RaycastAll(t->position(), t->forward(), 1.f, train->wallLayermask);
    if (hits.empty() || !hits.front().collider) return;
    if (auto* jelly = hits.front().collider->gameObject()->GetComponent<Jellyfier>())
        jelly->ApplyPressureToPointCustom(hits.front().point + Vec3(0, train->forceToHitWallYOffset, 0),
                                          train->forceToHitWall);
}

void TroopsHolder::EquipGearSword(SwordObject newSword, bool) {
    std::vector<Stickman*> troops;
    CollectTroops(troops);
    for (Stickman* s : troops) s->UnEquipGearSword();
    // Index 0 means no sword: the old ones are already off, and the soldiers stay unarmed.
    if (newSword.swordIndex == 0) return;
    for (Stickman* s : troops) s->EquipGearSword(newSword, false);
}

void TroopsHolder::EquipGearHelmet(HelmetObject newHelmet, bool) {
    std::vector<Stickman*> troops;
    CollectTroops(troops);
    for (Stickman* s : troops) s->UnEquipGearHelmet();
    for (Stickman* s : troops) s->EquipGearHelmet(newHelmet, false);
}

}  // namespace tt::game
