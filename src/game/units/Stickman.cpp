/*
 * Runs one unit of either army through grid moves, train-driven running and idling, wall charges,
 * the final fight, the bonus crates and its death. Position is driven by tweens, by the nav-mesh
 * agent or by a temporary Rigidbody pushed with forces, and AddRemoveCustomRb is the switch to and
 * from the body. Longer actions are named routines that wait frame by frame and often look their
 * objects up again after a wait. Damage goes through Kill, which reports the loss, drops the train
 * subscriptions and tweens and destroys the object.
 */
#include "game/units/Stickman.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "game/shared/MoveDirections.h"
#include "game/shared/TrainSignals.h"
#include "game/units/BossManager.h"
#include "game/units/PlayerController.h"
#include "game/units/SoldierRig.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace tt::game {

namespace {

GameManager* Manager() {
    return GameManager::sharedInstance.get();
}

void WeakHaptic() {
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
}

// Equal within a relative 1e-6, with a floor of a few float steps near zero.
bool NearlyEqual(float a, float b) {
    // At 50 the allowed gap is 0.00005. Below about 0.95 the fixed floor is the larger term and
    // takes over, so two values near zero can still count as equal.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8.f);
}

}  // namespace

// Only these fields reach the visitor. Run-time state such as isDead, isLeader, myTempRb and the
// subscription tokens stays out. The keys repeat the members' odd spellings, and renaming a member
// does not change its key.
void Stickman::Visit(FieldVisitor& v) {
    v("myAnimator", myAnimator);
    v("myCharacterMesh", myCharacterMesh);
    v("myNavMeshAgent", myNavMeshAgent);
    v("mySword", mySword);
    v("myNormalSword", myNormalSword);
    v("myEditorSword", myEditorSword);
    v("myHand", myHand);
    v("myCrown", myCrown);
    v("crownPrefab", crownPrefab);
    v("crownParent", crownParent);
    v("plus1Effect", plus1Effect);
    v("plus1EffectPrefab", plus1EffectPrefab);
    v("fakeShadow", fakeShadow);
    v("healthBar", healthBar);
    v("swordsParent", swordsParent);
    v("helmetsParent", helmetsParent);
    v("isAI", isAI);
    v("isGiant", isGiant);
    v("isIdleStickman", isIdleStickman);
    v("isUseRandomDeltaMove", isUseRandomDeltaMove);
    v("randomDeltaRadius", randomDeltaRadius);
    v("health", health);
    v("navAgendNormalSpeed", navAgendNormalSpeed);
    v("navAgendNWallSpeed", navAgendNWallSpeed);
    v("navAgenrDestructWallSpeed", navAgenrDestructWallSpeed);
    v("detectionRadius", detectionRadius);
    v("coolDownTime", coolDownTime);
    v("giantSmashKillAmount", giantSmashKillAmount);
    v("repelForce", repelForce);
    v("isGetAffectedByShape", isGetAffectedByShape);
}

void Stickman::Awake() {
    Transform& t = *transform();
    // Taken before the spawn tween starts from zero. EnsureCorrectScale rebuilds the size from
    // this value later, so a reading taken during the tween would leave the unit at a wrong size
    // for good.
    originalScale = t.localScale();
    myCollider = gameObject()->GetComponent<Collider>();
    GameManager* gm = Manager();
    if (!gm || gm->isCPIMode) return;
    const Vec3 big = originalScale * 1.3f;
    // Pops the unit in: from nothing to 1.3 times its size, then elastically back. The random
    // delay keeps units spawned together from popping in unison. The last step calls
    // EnsureCorrectScale because the tween ends at the plain size, which is too small for a unit
    // made leader meanwhile.
    Tweens::Scale(t, big, 0.2f)
        .From(Vec3(0))
        .SetEase(Ease::Linear)
        .SetDelay(Random::Range(0.f, 0.1f))
        .OnComplete([this, big] {
            Tweens::Scale(*transform(), originalScale, 0.3f)
                .From(big)
                .SetEase(Ease::InOutElastic)
                .OnComplete([this] { EnsureCorrectScale(); });
        });
}

void Stickman::Start() {
    if (Manager()) StickManInit();
}

void Stickman::OnDestroy() {
    RemoveMoveListeners();
}

// Sets the unit up by role. A giant registers itself with the manager, a common enemy arranges its
// sword, a waiting recruit does nothing more, and a soldier gives a haptic tick.
void Stickman::StickManInit() {
    if (myEditorSword) Destroy(myEditorSword.get());
    if (myNormalSword) myNormalSword->SetActive(true);
    // Must come before the giant's branch, since UpdateHealthBar divides by it.
    defaultHealth = health;
    if (isAI) {
        if (isGiant) {
            if (GameManager* gm = Manager()) gm->SetGiantStickmanReference(this);
            if (myAnimator) myAnimator->SetTrigger("Sword Idle");
            UpdateHealthBar();
            return;
        }
        if (myAnimator) myAnimator->SetTrigger("DynIdle");
        if (mySword) {
            // An enemy placed under a parent carries the sword in its hand with the sword's
            // animator off; one without a parent lets the sword play its own idle.
            if (transform()->parent()) {
                mySword->SetEnabled(false);
                HoldSwordInHand();
                if (myHand) mySword->transform()->SetLocalScale(Vec3(1));
            } else {
                mySword->ResetToDefaultState();
                mySword->SetTrigger("Idle");
            }
        }
        DropPlus1Effect();
        return;
    }
    if (isIdleStickman) return;
    WeakHaptic();
    if (isLeader) DropPlus1Effect();
}

// Clears the prefab as well as the instance, so a later MakePlus1Effect finds neither and does
// nothing.
void Stickman::DropPlus1Effect() {
    if (plus1Effect) Destroy(plus1Effect.get());
    plus1EffectPrefab.Reset();
}

void Stickman::SetconnectedTroopHolder(Ref<TroopsHolder> holder) {
    connectedTroopHolder = holder;
}

Ref<TroopsHolder> Stickman::GetTroopHolder() const {
    return connectedTroopHolder;
}

// The position is local to the parent the unit has at this moment, and homeNode records that
// parent. ReturnHome and MoveByNavMesh use the pair, so call this after the unit has been put
// under its node.
void Stickman::UpdateMyOriginalPosition(Vec3 pos, int spotIndex) {
    originalPosition = pos;
    mySpotIndex = spotIndex;
    homeNode = transform()->parent();
}

void Stickman::AddMoveListeners(TrainSignals* train) {
    // A zero token means not subscribed. While one is held, further calls are ignored, even for
    // another train, so no event is handled twice.
    if (!train || movingToken.value != 0) return;
    // The callbacks hold a Ref and not this, so an event raised after the unit is gone finds
    // nothing to call.
    const Ref<Stickman> self(this);
    const uint64_t owner = id().Packed();
    movingToken.value = train->movingEvent.Subscribe(
        [self] {
            if (Stickman* s = self.get()) s->MoveAnimation();
        },
        owner);
    stoppedToken.value = train->stoppedEvent.Subscribe(
        [self] {
            if (Stickman* s = self.get()) s->IdleAnimation();
        },
        owner);
    listenedTrain = train;
}

// May be called repeatedly: Kill, FightCR and OnDestroy can all reach it for one unit. If the
// train has gone first, only the unit's own bookkeeping is cleared.
void Stickman::RemoveMoveListeners() {
    if (movingToken.value == 0) return;
    if (TrainSignals* train = listenedTrain.get()) {
        train->movingEvent.Unsubscribe(movingToken.value);
        train->stoppedEvent.Unsubscribe(stoppedToken.value);
    }
    movingToken.value = 0;
    stoppedToken.value = 0;
    listenedTrain.Reset();
}

// The effect is created on first use and the prefab reference dropped; later calls only switch the
// same instance on.
void Stickman::MakePlus1Effect() {
    if (!plus1Effect && plus1EffectPrefab) {
        plus1Effect = Instantiate(*plus1EffectPrefab, transform());
        plus1Effect->name = plus1EffectPrefab->name;
        plus1EffectPrefab.Reset();
    }
    if (plus1Effect) plus1Effect->SetActive(true);
}

void Stickman::SetLeader() {
    if (myCharacterMesh) myCharacterMesh->shadowCastingMode = ShadowCastingMode::On;
    // Has to be set before EnsureCorrectScale, which picks the leader's factor by it.
    isLeader = true;
    ShowHideCrown(true);
    EnsureCorrectScale();
    // The lift is stored in the home position, so the moves that return there keep it. A later
    // UpdateMyOriginalPosition overwrites it.
    if (GameManager* gm = Manager()) originalPosition.y += gm->leaderYPosIncrease;
}

// The crown is created the first time it is shown. Hiding one that was never made does nothing.
void Stickman::ShowHideCrown(bool val) {
    if (!myCrown && val && crownPrefab && crownParent) {
        myCrown = Instantiate(*crownPrefab, crownParent.get());
        myCrown->name = crownPrefab->name;
    }
    if (!myCrown) return;
    myCrown->SetActive(val);
    Tweens::Scale(*myCrown->transform(), Vec3(1), 0.2f).From(Vec3(0)).SetEase(Ease::InOutBack);
}

// Works from originalScale and not from the current scale, so repeated calls do not compound. With
// a factor of 1.2, a leader of original scale 1 ends at 1.2 however often this runs.
void Stickman::EnsureCorrectScale() {
    GameManager* gm = Manager();
    const float factor = isLeader && gm ? gm->leaderScaleIncreaseFactor : 1.f;
    transform()->SetLocalScale(isLeader ? originalScale * factor : originalScale);
}

void Stickman::UpdateHealthBar() {
    // A giant with 7 of 10 health left shows 0.7. Kill calls this after taking off the damage.
    if (healthBar) healthBar->SetFillAmount(health / defaultHealth);
}

void Stickman::MoveAnimation() {
    if (myAnimator) myAnimator->SetTrigger("Running");
    if (mySword) {
        // IdleAnimation may have frozen the sword at speed 0; without this the run trigger would
        // show no motion.
        mySword->SetSpeed(1.f);
        mySword->SetTrigger("Run");
    }
    if (isUseRandomDeltaMove) {
        // The offset is measured from the home position and not from where the unit stands, so
        // repeated moves never add up. With a radius of 0.2 it stays within 0.2 of home on each
        // axis.
        const float dx = GameManager::MirrorSign() * Random::Range(-randomDeltaRadius, randomDeltaRadius);
        const float dz = Random::Range(-randomDeltaRadius, randomDeltaRadius);
        Tweens::MoveLocal(*transform(), originalPosition + Vec3(dx, 0, dz), 0.1f).SetEase(Ease::Linear);
    }
}

void Stickman::IdleAnimation() {
    // Roughly four units in ten take the livelier idle after up to half a second, so a crowd does
    // not stop in step. Until then such a unit keeps its current animation.
    const int r = Random::Range(0, 100);
    if (r > 60) {
        StartRoutine(*this, DelayedIdle(Random::Range(0.f, 0.5f)), "DelayedIdle");
        return;
    }
    if (mySword) mySword->SetSpeed(0.f);
    if (myAnimator) myAnimator->SetTrigger("Idle");
}

Routine Stickman::DelayedIdle(float delay) {
    co_await Seconds(delay);
    MakeDelayedIdle();
}

void Stickman::MakeDelayedIdle() {
    if (myAnimator) myAnimator->SetTrigger("DynIdle");
    if (mySword) mySword->SetTrigger("Idle");
}

void Stickman::AddTileAtStartOfList(Ref<TileController> tile) {
    myTargetTiles.insert(myTargetTiles.begin(), tile);
}

void Stickman::AddTileAtEndOfList(Ref<TileController> tile) {
    myTargetTiles.push_back(tile);
}

// Heads for the front of myTargetPosition. The two flags mark the last soldier of a batch: its
// arrival clears isMoving or isMultiplying on the player controller, which ignores new moves while
// either is set. If both flags are set, the normal move wins, for the ease as well as for the flag
// cleared.
void Stickman::Move(bool isFinalTroopNormal, bool isFinalTroopMultiplier, float delay, float moveDuration) {
    if (myTargetPosition.empty()) return;
    Tweens::Complete(*gameObject());
    EnsureCorrectScale();
    currentMoveDuration = moveDuration;
    if (myAnimator) myAnimator->SetTrigger("Running");
    const Vec3 target = myTargetPosition.front();
    Tweens::LookAtY(*transform(), target, 0.1f);

    PlayerController* pc = PlayerController::sharedInstance.get();
    Ease ease = pc ? pc->moveEaseType : Ease::Unset;
    if (!isFinalTroopNormal && isFinalTroopMultiplier && pc) ease = pc->multiplierEase;
    Tweens::Move(*transform(), target, currentMoveDuration)
        .SetDelay(delay)
        .SetEase(ease)
        .OnComplete([this, isFinalTroopNormal, isFinalTroopMultiplier] {
            if (PlayerController* p = PlayerController::sharedInstance.get()) {
                if (isFinalTroopNormal)
                    p->isMoving = false;
                else if (isFinalTroopMultiplier)
                    p->isMultiplying = false;
            }
            // The target leaves the queue on arrival, so the next Move takes the one behind it.
            // The check covers a list that was emptied during the tween.
            if (!myTargetPosition.empty()) myTargetPosition.erase(myTargetPosition.begin());
            if (myAnimator) myAnimator->SetTrigger("DynIdle");
        });
}

void Stickman::OnTriggerEnter(Collider& other) {
    // A waiting recruit answers the first touch by announcing itself and disappearing; clearing
    // the flag first stops a second touch in the same frame from announcing it again.
    if (isIdleStickman) {
        isIdleStickman = false;
        recruitJoined.Invoke();
        Destroy(gameObject());
        return;
    }
    // Contacts are settled on the common enemy's side only. A soldier's own callback ends here, so
    // a pair is not resolved twice.
    if (!isAI || isGiant) return;
    Stickman* o = other.gameObject()->GetComponent<Stickman>();
    if (!o || o->isDead || isDead) return;
    GameManager* gm = Manager();
    auto lowerCount = [] { lostInFight.Invoke(); };
    // In the fight, two real units hit each other, and so do two fakes. A real enemy hits a fake
    // soldier and stays; a fake enemy meeting a real soldier is the only one hit.
    if (GameManager::IsIn(GameState::Fight)) {
        const bool otherFake = o->isFakeTroop;
        if (!isFakeTroop) {
            WeakHaptic();
            lowerCount();
            // The false matters: Kill then does not raise lostInFight itself, and the loss already
            // counted by lowerCount is not counted twice.
            o->Kill(DeathType::Boss, 1.f, false);
        }
        if (!otherFake) {
            Kill(DeathType::Boss, 1.f, false);
        } else if (isFakeTroop) {
            WeakHaptic();
            lowerCount();
            o->Kill(DeathType::Boss, 1.f, false);
            Kill(DeathType::Boss, 1.f, false);
        }
        return;
    }
    // Outside the fight an enemy trades itself for one soldier (a protected leader survives);
    // a fake enemy only dies. Either way the enemy is gone, as the gates' enemy crowds expect.
    const bool protectedLeader = gm && gm->isCPIMode && !gm->isLeaderCanBeKilled && o->isLeader;
    if (!isFakeTroop && !protectedLeader) {
        WeakHaptic();
        o->Kill(DeathType::Obstacle, 1.f, false);
    }
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayFightSword();
    Kill(DeathType::Boss, 1.f, false);
}

// An enemy gets its own splash whatever killed it, so isAI is tested first. For soldiers, deaths
// at bonus crates and destructible walls use half size, applied to the template's own scale.
void Stickman::PlaySplash(DeathType deathType) {
    GameManager* gm = Manager();
    if (!gm) return;
    GameObject* templ = nullptr;
    float scale = 1.f;
    if (isAI) {
        templ = gm->aiSplashPrefab.get();
    } else if (deathType == DeathType::BonusCrate) {
        templ = gm->playerSplashPrefabNoDecal.get();
        scale = 0.5f;
    } else {
        templ = gm->playerSplashPrefab.get();
        if (deathType == DeathType::DestructableWall) scale = 0.5f;
    }
    if (!templ) return;
    GameObject* splash = Instantiate(*templ, transform()->position(), templ->transform()->rotation());
    if (scale != 1.f) splash->transform()->SetLocalScale(templ->transform()->localScale() * scale);
}

void Stickman::Kill(DeathType deathType, float damageValue, bool isGiantKill) {
    health -= damageValue;
    if (isGiant) UpdateHealthBar();
    // Destruction waits for the end of the frame, so a unit can be hit again after its death. The
    // isDead test keeps such a hit from reporting the loss or making the splash again.
    if (health > 0.f || isDead) return;
    isDead = true;
    PlaySplash(deathType);
    // Reports a soldier's loss once. In play every such death is raised with its cause. In the
    // fight only a giant's kill is raised here, because OnTriggerEnter raises the others itself.
    if (!isAI && !isIdleStickman) {
        if (GameManager::IsIn(GameState::InGame))
            killedInPlay.Invoke(*this, deathType);
        else if (isGiantKill && deathType == DeathType::Boss && GameManager::IsIn(GameState::Fight))
            lostInFight.Invoke();
    }
    // On every death, not only in play, so a raised train event never reaches a dead unit.
    RemoveMoveListeners();
    // Several completion callbacks in this class capture this directly, so the unit's tweens must
    // be stopped before the object goes.
    Tweens::Kill(*gameObject(), false);
    if (isAI) {
        GameManager* gm = Manager();
        if (gm && gm->isShowAIcountText && BossManager::sharedInstance)
            BossManager::sharedInstance->UpdateTroopsText();
    }
    Destroy(gameObject());
}

// True only if the nearest mesh point lies straight below the unit or at its feet. A unit standing
// beside the mesh gets a hit too, but with a different x or z, and that fails the comparison.
bool Stickman::IsAgentOnNavMesh() const {
    const Vec3 p = transform()->position();
    const auto hit = NavMesh::SamplePosition(p, onMeshThreshold);
    if (!hit) return false;
    return NearlyEqual(hit->position.x, p.x) && NearlyEqual(hit->position.z, p.z) && p.y >= hit->position.y;
}

void Stickman::ReEnableMyCollider() {
    if (Collider* c = myCollider.get()) c->SetTrigger(false);
}

// Brings the agent into a state where it can take a destination: enabled, no longer braked and on
// the mesh, by a warp if need be. False means the unit will not walk, and BonusCratesCR then skips
// its waiting loops.
bool Stickman::WalkTo(Vec3 target, float stoppingDistance) {
    NavMeshAgent* agent = myNavMeshAgent.get();
    if (!agent) return false;
    if (!agent->enabled()) agent->SetEnabled(true);
    agent->updatePosition = true;
    agent->isStopped = false;
    if (!agent->isOnNavMesh() && !agent->Warp(transform()->position())) return false;
    agent->stoppingDistance = stoppingDistance;
    return agent->SetDestination(target);
}

void Stickman::GoDestroyBonusCrates(Vec3 position) {
    myCollider = gameObject()->GetComponent<Collider>();
    StartRoutine(*this, BonusCratesCR(position), "BonusCratesCR");
}

// Gathers, walks to just short of the crates, then charges along +z under force until its body is
// taken away or it is spent. A unit that still has a body from the fight skips the gathering.
Routine Stickman::BonusCratesCR(Vec3 position) {
    GameManager* gm = Manager();
    const bool normalLevel = !gm || gm->levelType == LevelType::NORMAL;
    if (Rigidbody* body = gameObject()->GetComponent<Rigidbody>()) {
        myTempRb = body;
        // Walking needs the agent, so the fight's body goes first. The wait to the end of the
        // frame lets its destruction take effect before the agent moves the unit.
        AddRemoveCustomRb(false);
        if (NavMeshAgent* agent = myNavMeshAgent.get()) agent->SetEnabled(true);
        co_await EndOfFrame();
    } else if (normalLevel) {
        // On a normal level the survivors gather at the fight point before they run.
        if (WalkTo(lastNavmeshPosition, 0.f))
            while (math::Distance(transform()->position(), lastNavmeshPosition) > 3.f) co_await NextFrame();
    }
    // A unit that cannot walk there charges from where it stands.
    if (WalkTo(position, 1.f)) {
        float stuck = 0.f;
        // Ends one unit short of the target. For a target at z = 50 the walk stops at 49. The
        // clock runs only beyond 47, so a unit held up in the crowd there gives up after 4
        // seconds, while one farther back goes on walking.
        while (transform()->position().z + 1.f < position.z) {
            if (transform()->position().z + 1.f > position.z - 2.f) {
                stuck += Time::deltaTime;
                if (stuck > 4.f) {
                    Log::Info("breaking loop!");
                    break;
                }
            }
            co_await NextFrame();
        }
    }
    if (myAnimator) {
        myAnimator->SetSpeed(1.5f);
        myAnimator->SetTrigger("Running");
    }
    HoldSwordInHand();
    AddRemoveCustomRb(true);
    const PlayerABGroup group =
        GameData::sharedInstance ? GameData::sharedInstance->myGroup : PlayerABGroup::Control;
    // Must follow AddRemoveCustomRb(true), which has just made the collider solid. In the other
    // groups it stays solid.
    if (group == PlayerABGroup::Control)
        if (Collider* c = myCollider.get()) c->SetTrigger(true);
    const float force = gm ? gm->armyAttackForce : 100.f;
    // A soldier wedged where nothing can reach it (thrown against a rail by flying crate pieces)
    // would hold the phase open for ever: one that gains no ground for a few seconds is spent.
    constexpr float kStallSeconds = 3.f;
    float markZ = transform()->position().z;
    float stalled = 0.f;
    while (Rigidbody* rb = myTempRb.get()) {
        rb->AddForce(Vec3(0, 0, force), ForceMode::Force);
        // A kinematic body belongs to a unit that has taken a pyramid slot in ClimbToPosition. It
        // stands still by design and must not be counted as stalled.
        if (!rb->isKinematic) {
            const float z = transform()->position().z;
            // Progress is measured from a mark, not from frame to frame, so slow creeping still
            // counts. With the mark at 10, reaching 10.26 within 3 seconds moves the mark and
            // restarts the clock.
            if (z > markZ + 0.25f) {
                markZ = z;
                stalled = 0.f;
            } else {
                stalled += Time::deltaTime;
            }
            if (stalled > kStallSeconds) {
                // Passing the remaining health as damage brings it to exactly 0, so Kill goes
                // through however much was left.
                Kill(DeathType::BonusCrate, health, false);
                co_return;
            }
        }
        if (group == PlayerABGroup::ab_end_jump) {
            constexpr float kLane = 2.25f;
            Vec3 p = transform()->position();
            // Keeps the unit within 2.25 of the middle. Dropping the sideways speed as well stops
            // it from pressing against the limit on the next step.
            if (std::fabs(p.x) > kLane) {
                p.x = std::clamp(p.x, -kLane, kLane);
                transform()->SetPosition(p);
                rb->velocity.x = 0.f;
            }
        }
        co_await NextFrame();
    }
}

// A unit that has won a slot is made kinematic, so the charge force still applied in BonusCratesCR
// cannot pull it off the tweened path. The id is kept for CheckIfPyramidClimbed whether or not a
// slot was won.
void Stickman::ClimbToPosition(Vec3 pos, int pyramidID, bool isAquiredSlot) {
    if (Collider* c = myCollider.get()) c->SetTrigger(true);
    if (isAquiredSlot) {
        joinedPyramid.Invoke();
        if (Rigidbody* rb = myTempRb.get()) rb->isKinematic = true;
    }
    pyramidsClimbedIds.push_back(pyramidID);
    Tweens::Move(*transform(), pos, 0.5f).OnComplete([this, isAquiredSlot] {
        if (!isAquiredSlot || !myAnimator) return;
        myAnimator->SetSpeed(1.f);
        myAnimator->SetTrigger("Sword Idle");
    });
}

bool Stickman::CheckIfPyramidClimbed(int idToCheck) const {
    return std::find(pyramidsClimbedIds.begin(), pyramidsClimbedIds.end(), idToCheck) !=
           pyramidsClimbedIds.end();
}

void Stickman::MilestoneJump(float targetY) {
    Tweens::MoveY(*transform(), isLeader ? targetY + 0.5f : targetY, 0.25f);
}

// The starting height is captured once and restored at the end. A second jump begun in the air
// would take the raised height for the ground, hence the isJumping test.
void Stickman::RampJump(float YTargetDelta, float goUpTime, float goDownTime) {
    if (isJumping) return;
    isJumping = true;
    const float y0 = transform()->position().y;
    Tweens::MoveY(*transform(), y0 + YTargetDelta, goUpTime).OnComplete([this, y0, goDownTime] {
        Tweens::MoveY(*transform(), y0, goDownTime).SetEase(Ease::InOutBack).OnComplete([this] {
            isJumping = false;
        });
    });
}

// Behaviours that belong to the fight, the walls, the nav-mesh move and the gear shop.
// ---------------------------------------------------------------------------------------------
// Walls and the nav-mesh move

void Stickman::GoPush(Vec3 targetWallPosition, bool isSpecialRigidBodyWall) {
    EnsureCorrectScale();
    if (TrainSignals* train = TrainSignals::live.get()) wallWay = train->WallDirection();
    StartRoutine(*this, WallApproach(targetWallPosition, isSpecialRigidBodyWall, navAgendNWallSpeed),
                 "PushRoutine");
    if (!isSpecialRigidBodyWall) return;
    // WallApproach leaves the speed alone for a special wall, so it is set here.
    if (NavMeshAgent* agent = myNavMeshAgent.get()) agent->speed = navAgendNWallSpeed * 8.f;
    CustomRigidBodyForWall();
}

void Stickman::GoBreak(Vec3 targetEndPosition, bool isSpecialRigidBodyWall) {
    EnsureCorrectScale();
    Vec3 target = targetEndPosition;
    TrainSignals* train = TrainSignals::live.get();
    if (train) wallWay = train->WallDirection();
    if (isLeader) {
        IdleAnimation();
        if (Transform* spot = train ? train->LeaderWallDestination() : nullptr) target = spot->position();
    }
    // WallCharge reads its target from this field, so it has to be stored before
    // CustomRigidBodyForWall starts that routine.
    currentTargetNavmeshPos = target;
    StartRoutine(*this, WallApproach(target, isSpecialRigidBodyWall, navAgenrDestructWallSpeed),
                 "BreakRoutine");
    if (!isSpecialRigidBodyWall) return;
    // A leader gets speed 0 and stays in its idle while the others run at the wall.
    if (NavMeshAgent* agent = myNavMeshAgent.get()) agent->speed = isLeader ? 0.f : navAgenrDestructWallSpeed;
    CustomRigidBodyForWall();
}

Routine Stickman::WallApproach(Vec3 target, bool isSpecialRigidBodyWall, float speed) {
    // The car's release loop relies on the unit leaving its troop node before this returns.
    Transform* t = transform();
    // Remembered so that ReturnHome can put the unit back under the same node.
    oldParent = t->parent();
    t->SetParent(nullptr, true);
    // A running tween would go on writing the position against the agent.
    Tweens::Kill(*gameObject(), false);
    if (isSpecialRigidBodyWall) {
        // Already level with or past the target along the charge: nothing to walk.
        if (glm::dot(target - t->position(), DirectionVector(wallWay)) <= 0.f) co_return;
    } else if (NavMeshAgent* agent = myNavMeshAgent.get()) {
        agent->speed = speed;
    }
    WalkTo(target, 0.f);
    co_await NextFrame();
}

void Stickman::CustomRigidBodyForWall() {
    StartRoutine(*this, WallCharge(), "CustomRigidBodyForWall");
}

// Waits until the unit is near its target or past it, then swaps the agent for a body and pushes
// it along the wall direction every frame. The push ends when the body is removed or ReturnHome
// stops the routine by name.
Routine Stickman::WallCharge() {
    const Vec3 target = currentTargetNavmeshPos;
    const Vec3 way = DirectionVector(wallWay);
    // True while the target still lies ahead along the charge; sideways offset does not count.
    // Charging along +z towards z = 10, a unit at 9 is below and one at 11 is not.
    auto below = [this, target, way] { return glm::dot(target - transform()->position(), way) > 0.f; };
    while (glm::distance(transform()->position(), target) > 0.2f && below()) co_await NextFrame();
    while (true) {
        NavMeshAgent* agent = myNavMeshAgent.get();
        if (!agent || !agent->enabled() || agent->remainingDistance() <= 0.1f || !below()) break;
        co_await NextFrame();
    }
    AddRemoveCustomRb(true);
    GameManager* gm = Manager();
    const float force = gm ? gm->armyAttackForce : 0.f;
    while (Rigidbody* rb = myTempRb.get()) {
        rb->AddForce(way * force, ForceMode::Force);
        co_await NextFrame();
    }
}

// Only redirects a unit that is still walking. One already charging has its agent switched off and
// keeps its course.
void Stickman::UpdateTargetWallPosition(Vec3 target) {
    NavMeshAgent* agent = myNavMeshAgent.get();
    if (!agent || !agent->enabled()) return;
    if (!agent->isOnNavMesh()) agent->Warp(transform()->position());
    agent->SetDestination(target);
}

void Stickman::ReturnToLine(bool isSpecialRbWall) {
    StartRoutine(*this, ReturnToLineCR(isSpecialRbWall), "ReturnToLineCR");
}

Routine Stickman::ReturnToLineCR(bool isSpecialRbWall) {
    co_await ReturnHome(isSpecialRbWall, false);
}

void Stickman::ReturnToLineDestructableWall(bool isSpecialRbWall) {
    if (isDead || gameObject()->isDestroyed()) return;
    StartRoutine(*this, ReturnHome(isSpecialRbWall, true), "ReturnToLineCR");
}

// Ends the wall action, waits until the train allows swipes again, switches the agent off, and
// only then reattaches the unit and tweens it home. Taking it back earlier would put it under the
// node while the train is still held.
Routine Stickman::ReturnHome(bool isSpecialRbWall, bool isDestructableWall) {
    // A charge still waiting to reach its target would fire later, far from any wall.
    StopRoutine(*this, "CustomRigidBodyForWall");
    NavMeshAgent* agent = myNavMeshAgent.get();
    if (isSpecialRbWall) {
        AddRemoveCustomRb(false);
    } else if (agent && (!isDestructableWall || agent->enabled())) {
        agent->isStopped = true;
    }
    while (true) {
        TrainSignals* train = TrainSignals::live.get();
        if (!train || !train->temporaryStopSwipes) break;
        co_await NextFrame();
    }
    // Off until the next move; that move must not find it still braked.
    if (NavMeshAgent* a = myNavMeshAgent.get()) {
        a->SetEnabled(false);
        a->isStopped = false;
    }
    co_await Seconds(0.05f);
    // The node it left in WallApproach comes first; homeNode serves a unit that never left one.
    // Reattaching must precede the local tween below, because originalPosition is given in that
    // node's frame.
    Transform* home = oldParent ? oldParent.get() : homeNode.get();
    Transform* t = transform();
    if (home) t->SetParent(home, true);
    Vec3 jitter(Random::Range(-randomDeltaRadius, randomDeltaRadius), 0.f,
                Random::Range(-randomDeltaRadius, randomDeltaRadius));
    jitter.x *= GameManager::MirrorSign();
    const Ref<Stickman> self(this);
    Tweens::MoveLocal(*t, originalPosition + jitter, 0.5f).SetEase(Ease::InOutCubic).OnComplete([self] {
        if (Stickman* s = self.get()) s->IdleAnimation();
    });
    t->SetLocalRotation(Quat(1, 0, 0, 0));
    if (!isDestructableWall) isTouchedWall = false;
}

// Copies the train's tuning to the agent on every move, so changes there take effect at the next
// one. The stopping distance is handed on because WalkTo writes that field itself.
void Stickman::MoveByNavMesh() {
    NavMeshAgent* agent = myNavMeshAgent.get();
    TrainSignals* train = TrainSignals::live.get();
    if (!agent) return;
    if (train) {
        agent->speed = train->snakePartsNavMeshSpeed;
        agent->stoppingDistance = train->snakePartNavMeshStoppingDistance;
        agent->radius = train->snakePartNavMeshRadius;
        agent->obstacleAvoidanceType = train->snakeStickmanObstacleAvoidance;
    }
    // The car's spot markers share the troop node's frame, so the spot is the home position there.
    if (Transform* home = homeNode.get())
        WalkTo(home->TransformPoint(originalPosition), agent->stoppingDistance);
}

namespace {

void DestroyChildren(Transform* parent) {
    if (!parent) return;
    // Detached at once, so a second equip in the same frame never sees the old model.
    while (parent->childCount() > 0) {
        // Detaching is also what ends the loop: Destroy alone would leave the child count
        // unchanged until the end of the frame.
        GameObject* child = parent->GetChild(parent->childCount() - 1)->gameObject();
        child->transform()->SetParent(nullptr, true);
        Destroy(child);
    }
}

void AttachCopy(const GameObject& model, Transform* parent, Vec3 pos, Vec3 euler, Vec3 scale) {
    GameObject* copy = Instantiate(model, parent);
    copy->SetActive(true);
    copy->transform()->SetLocalPosition(pos);
    copy->transform()->SetLocalEulerAngles(euler);
    copy->transform()->SetLocalScale(scale);
}

int ChildCount(const Ref<Transform>& node) {
    return node ? node->childCount() : 0;
}

// Creates the node on first use and stores it in the caller's member through the reference. The
// result is null when there is neither a node nor a parent to hang one on, so callers have to test
// it.
Transform* MakeGearNode(Ref<Transform>& node, const char* name, Transform* parent, Vec3 at) {
    if (!node && parent) {
        GameObject* go = Engine::Get().CreateObject(name, parent);
        go->transform()->SetLocalPosition(at);
        node = Ref<Transform>(go->transform());
    }
    return node.get();
}

// Switches the renderer and not the object: gear may hang under this very sword and would vanish
// with it.
void ShowNormalSword(const Ref<GameObject>& sword, bool on) {
    if (!sword) return;
    if (auto* mesh = sword->GetComponent<MeshRenderer>()) mesh->SetEnabled(on);
}

}  // namespace

// Takes the old gear off first, so an empty newSword simply brings the plain sword back.
void Stickman::EquipGearSword(SwordObject newSword, bool) {
    UnEquipGearSword();
    if (!newSword.theSword) return;
    Transform* hand = mySword ? mySword->transform() : nullptr;
    // A plain sword drawn by the sword object itself leaves the sword's children to gear alone,
    // so gear hangs there; a plain sword of its own needs a node beside it, so that taking gear
    // off never removes it.
    if (!swordsParent && hand && myNormalSword && myNormalSword->transform() == hand) swordsParent = hand;
    Transform* node = MakeGearNode(swordsParent, "Gear Swords", hand, Vec3(0));
    if (!node) return;
    // Hidden only once there is a node for the gear, so a failed equip never leaves the hand
    // empty.
    ShowNormalSword(myNormalSword, false);
    AttachCopy(*newSword.theSword, node, newSword.localPosition, newSword.localEuler, newSword.localScale);
}

void Stickman::UnEquipGearSword() {
    DestroyChildren(swordsParent.get());
    ShowNormalSword(myNormalSword, true);
}

// A negative index or a missing model means no helmet; the old one has been removed by then.
void Stickman::EquipGearHelmet(HelmetObject newHelmet, bool) {
    UnEquipGearHelmet();
    if (newHelmet.helmetIndex < 0 || !newHelmet.theHelmet) return;
    Transform* node =
        MakeGearNode(helmetsParent, "Helmets", crownParent.get(), Vec3(0, soldier::kHeadRadius, 0));
    if (!node) return;
    AttachCopy(*newHelmet.theHelmet, node, newHelmet.localPosition, newHelmet.localEuler,
               newHelmet.localScale);
}

void Stickman::UnEquipGearHelmet() {
    DestroyChildren(helmetsParent.get());
}

int Stickman::WornSwords() const {
    return ChildCount(swordsParent);
}

int Stickman::WornHelmets() const {
    return ChildCount(helmetsParent);
}

// ---------------------------------------------------------------------------------------------
// The fight

void Stickman::GoFight() {
    GameManager* gm = Manager();
    StartRoutine(*this, FightCR(gm ? gm->finalFightPosition : transform()->position()), "FightCR");
}

// Sends the unit to the fight point on the nav mesh. On other than boss levels it ends there and
// the contacts in OnTriggerEnter do the fighting. On a boss level it waits for the escort to fall,
// then swaps the agent for a body and attacks the giant until that is gone.
Routine Stickman::FightCR(Vec3 target) {
    Tweens::Complete(*gameObject());
    RemoveMoveListeners();
    // BonusCratesCR uses this as the gathering point after the fight.
    lastNavmeshPosition = target;
    NavMeshAgent* agent = myNavMeshAgent.get();
    if (agent) agent->updatePosition = true;
    if (GameManager* gm = Manager(); gm && gm->playerTroopsParent)
        transform()->SetParent(gm->playerTroopsParent.get(), true);
    co_await EndOfFrame();

    Log::Info("here");
    if (!agent) co_return;
    agent->speed = navAgendNormalSpeed;
    // Puts the unit on the nearest mesh point within 100 before the agent is enabled, since it may
    // come from a place off the mesh.
    if (auto hit = NavMesh::SamplePosition(transform()->position(), 100.f))
        transform()->SetPosition(hit->position);
    agent->SetEnabled(true);
    agent->updatePosition = true;
    if (!agent->isOnNavMesh()) agent->Warp(transform()->position());
    agent->SetDestination(target);

    // A unit that joined during the fight and has moved less than 0.5 in 2 seconds is placed on
    // the mesh again and asks for its path anew.
    if (isInstantiatedWhileFight) {
        const Vec3 remembered = transform()->position();
        co_await Seconds(2.f);
        if (math::Distance(transform()->position(), remembered) < 0.5f) {
            agent->Warp(transform()->position());
            agent->SetDestination(target);
            Log::Info(gameObject()->name + " is stuck");
        }
    }
    GameManager* gm = Manager();
    if (!gm || gm->levelType != LevelType::BOSS) co_return;

    // The escort first: the giant is the last unit under the enemy node.
    auto escortAlive = [] {
        BossManager* boss = BossManager::sharedInstance.get();
        return boss && boss->bossTroopsParent && boss->bossTroopsParent->childCount() >= 2;
    };
    while (escortAlive()) co_await NextFrame();
    while (math::Distance(transform()->position(), target) > 1.f) co_await NextFrame();

    agent->stoppingDistance = 1.5f;
    gm = Manager();
    Ref<Stickman> giant(gm ? gm->GetGiantStickman() : nullptr);
    if (!giant) co_return;
    AddRemoveCustomRb(true);
    if (Rigidbody* rb = myTempRb.get()) {
        // Must come after AddRemoveCustomRb, which sets both drags to 5. With 0.1 the repeated
        // pushes can build up speed.
        rb->drag = 0.1f;
        rb->angularDrag = 1.f;
    }
    if (myAnimator) myAnimator->SetTrigger("Running");
    if (mySword) mySword->SetTrigger("Run");
    constexpr float kHitRange = 1.f;
    while (Stickman* g = giant.get()) {
        const Vec3 gp = g->transform()->position();
        // The giant's position at the unit's own height, so the unit turns and is pushed level and
        // does not tilt up at a tall target.
        const Vec3 aim(gp.x, transform()->position().y, gp.z);
        Vec3 toAim = aim - transform()->position();
        if (math::Magnitude(toAim) > 1e-5f) {
            transform()->SetRotation(math::LookRotation(toAim));
            if (Rigidbody* rb = myTempRb.get())
                rb->AddForce(math::Normalized(toAim) * 40.f, ForceMode::Force);
        }
        bool hitInWindow = false;
        // One push is given per window of about 0.1 seconds, while the range and cooldown are
        // tested every frame in between, so a hit does not wait for the next push.
        float window = 0.1f;
        while (window > 0.f) {
            window -= Time::deltaTime;
            Stickman* gNow = giant.get();
            if (!gNow) co_return;
            if (!hitInWindow && math::Distance(transform()->position(), aim) <= kHitRange &&
                currentAttackCoolDown <= 0.f) {
                // At most one hit per second while in range. The cooldown runs down in this same
                // loop, and GetPushedBack clears it early.
                currentAttackCoolDown = 1.f;
                hitInWindow = true;
                if (GameManager* m = Manager(); m && m->stickmanSlash)
                    Instantiate(*m->stickmanSlash, transform()->position() + Vec3(0, 1, 0), Quat(1, 0, 0, 0));
                if (myAnimator) myAnimator->SetTrigger("Sword Attack");
                gNow->Kill(DeathType::Boss, 1.f, false);
            }
            currentAttackCoolDown -= Time::deltaTime;
            co_await NextFrame();
        }
    }
}

// Sends an enemy running at the army's leader if asked to and one is available, otherwise to the
// fight point. The giant does not walk and gets its own routine.
void Stickman::FightAI(bool isLeaderTarget) {
    if (!gameObject()->activeInHierarchy()) return;
    if (isGiant) {
        StartRoutine(*this, GiantAI(), "GiantAI");
        return;
    }
    if (myAnimator) myAnimator->SetTrigger("Running");
    NavMeshAgent* agent = myNavMeshAgent.get();
    if (!agent) return;
    agent->SetEnabled(true);
    Vec3 destination = Manager() ? Manager()->finalFightPosition : transform()->position();
    if (isLeaderTarget && GameManager::armies.playerLeader)
        if (Transform* leader = GameManager::armies.playerLeader()) destination = leader->position();
    agent->SetDestination(destination);
}

// Starts a swing whenever a soldier is within detectionRadius, then pauses for coolDownTime. It
// deals no damage; that happens in GiantHit.
Routine Stickman::GiantAI() {
    for (;;) {
        GameManager* gm = Manager();
        const LayerMask troops(gm ? static_cast<uint32_t>(gm->playerStickmanLayer) : 0u);
        if (!Physics::OverlapSphere(transform()->position(), detectionRadius, troops).empty()) {
            if (myAnimator) myAnimator->SetTrigger("Sword Attack");
            co_await Seconds(coolDownTime);
        }
        co_await NextFrame();
    }
}

void Stickman::GiantHit() {
    GameManager* gm = Manager();
    if (gm) gm->MakeShake(2.f, true);
    const LayerMask troops(gm ? static_cast<uint32_t>(gm->playerStickmanLayer) : 0u);
    const Vec3 p = transform()->position();
    std::vector<Ref<Stickman>> found;
    for (Collider* c : Physics::OverlapSphere(p, detectionRadius, troops))
        if (Stickman* s = c->gameObject()->GetComponent<Stickman>()) found.emplace_back(s);
    // A negative setting is raised to 0 before the cast, where it would become a huge count. With
    // 7 soldiers in reach and a limit of 3, three are hit; with 2 in reach, two.
    const size_t kills = std::min(found.size(), static_cast<size_t>(std::max(giantSmashKillAmount, 0)));
    for (size_t i = 0; i < kills; ++i)
        if (Stickman* s = found[i].get()) s->Kill(DeathType::Boss, 2.f, true);
    // Everyone in reach is pushed, the units just killed too: they stay until the frame ends, but
    // queries no longer report them, so the first lookup is kept and the second adds newcomers.
    for (Collider* c : Physics::OverlapSphere(p, detectionRadius, troops))
        if (Stickman* s = c->gameObject()->GetComponent<Stickman>())
            if (std::find(found.begin(), found.end(), Ref<Stickman>(s)) == found.end()) found.emplace_back(s);
    for (const Ref<Stickman>& r : found)
        if (Stickman* s = r.get()) s->GetPushedBack(p, repelForce);
}

void Stickman::GetPushedBack(Vec3 objectPushMe, float forcePower) {
    const Vec3 me = transform()->position();
    // Taking the unit's own height for the pusher keeps the push horizontal.
    Vec3 dir = me - Vec3(objectPushMe.x, me.y, objectPushMe.z);
    // When both stand on the same spot there is no direction to normalise, so the unit is pushed
    // along +z.
    dir = math::Magnitude(dir) > 1e-5f ? math::Normalized(dir) : Vec3(0, 0, 1);
    if (Rigidbody* rb = myTempRb.get()) {
        rb->AddForce(dir * forcePower, ForceMode::VelocityChange);
    } else if (NavMeshAgent* agent = myNavMeshAgent.get(); agent && agent->enabled()) {
        // A unit still walking on the mesh is set back as far as the push would slide a body with
        // the temporary body's drag (5); its path is asked for again.
        const Vec3 destination = agent->destination();
        // A force of 10 sets the unit back 2 units. The destination is read beforehand so that it
        // can be given back after the warp.
        agent->Warp(me + dir * (forcePower / 5.f));
        agent->SetDestination(destination);
    }
    // Lets the unit strike as soon as it is back in range.
    currentAttackCoolDown = 0.f;
}

void Stickman::PushRbBack(float power, Vec3 dir) {
    if (Rigidbody* rb = myTempRb.get()) rb->AddForce(dir * power, ForceMode::Force);
}

// Keeps body and agent from driving the transform together. Turning it on reuses an existing body,
// resets its tuning, makes the collider solid and disables the agent. Turning it off removes the
// body and makes the collider a trigger, but leaves the agent disabled; the caller enables it if
// the unit is to walk.
void Stickman::AddRemoveCustomRb(bool val) {
    if (val) {
        Rigidbody* rb = myTempRb.get();
        if (!rb) rb = gameObject()->AddComponent<Rigidbody>();
        rb->drag = 5.f;
        rb->angularDrag = 5.f;
        rb->constraints = kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;
        rb->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
        if (myCollider) myCollider->SetTrigger(false);
        if (myNavMeshAgent) myNavMeshAgent->SetEnabled(false);
        myTempRb = rb;
        return;
    }
    if (Rigidbody* rb = myTempRb.get()) Destroy(rb);
    if (myCollider) myCollider->SetTrigger(true);
    myTempRb.Reset();
}

// The sword's own animator is switched off first, so that the sword follows the arm's pose alone.
void Stickman::HoldSwordInHand() {
    if (!mySword) return;
    mySword->SetEnabled(false);
    // A sword animated on the hand itself stays where it is.
    if (myHand && mySword->transform() != myHand.get()) mySword->transform()->SetParent(myHand.get(), true);
}

void Stickman::Celebrate() {
    if (isAI) {
        // Ends the enemy's running routines, GiantAI among them, so no new swing replaces the
        // victory pose.
        StopAllRoutines(*this);
        if (!isGiant) HoldSwordInHand();
        if (myAnimator) myAnimator->SetTrigger("Victory");
        if (myNavMeshAgent) myNavMeshAgent->SetEnabled(false);
    } else {
        StartRoutine(*this, PlayerCelebrate(), "PlayerCelebrate");
    }
    if (fakeShadow) fakeShadow->SetActive(true);
}

// Lets a soldier finish its walk to within one unit of its destination before it cheers. The agent
// is looked up again on each pass because it can be switched off or removed during the wait.
Routine Stickman::PlayerCelebrate() {
    if (NavMeshAgent* agent = myNavMeshAgent.get(); agent && agent->enabled())
        while (myNavMeshAgent && myNavMeshAgent->enabled() && myNavMeshAgent->remainingDistance() > 1.f)
            co_await NextFrame();
    // A soldier from the boss fight already has its body and keeps it; the others get one here
    // that holds them upright and at their height.
    if (!myTempRb) {
        if (myCollider) myCollider->SetTrigger(false);
        auto* rb = gameObject()->AddComponent<Rigidbody>();
        rb->drag = 5.f;
        rb->angularDrag = 0.5f;
        rb->constraints = kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;
    }
    HoldSwordInHand();
    if (myAnimator) {
        myAnimator->SetSpeed(2.f);
        myAnimator->SetTrigger("Victory");
    }
    if (myNavMeshAgent) myNavMeshAgent->SetEnabled(false);
    // This covers the routine it is called from as well, so it has to stay the last statement.
    StopAllRoutines(*this);
}

Rigidbody* Stickman::GetTempRb() const {
    return myTempRb.get();
}

// Stops routines only. A running tween, or an agent that already has a destination, is not told to
// stop here.
void Stickman::StopRunningByForce() {
    StopAllRoutines(*this);
}

}  // namespace tt::game
