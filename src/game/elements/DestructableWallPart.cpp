/*
 * Trades soldiers for wall pieces: a soldier other than the leader that touches a piece wears it
 * down and is killed. A worn-out piece breaks through its CrashCrate or through ExplodePart, and
 * both ways it leaves its parent, which is how DestructabelWallManager sees it gone.
 */
#include "game/elements/DestructableWallPart.h"

#include "game/crowd/PlayerControllerTrain.h"
#include "game/elements/CrashCrate.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

void DestructableWallPart::Visit(FieldVisitor& v) {
    v("myRb", myRb);
    v("explodeForcePower", explodeForcePower);
    v("health", health);
    v("isCrate", isCrate);
    v("connectedCrashCrate", connectedCrashCrate);
    v("isHasAttackSignal", isHasAttackSignal);
}

void DestructableWallPart::OnTriggerEnter(Collider& other) {
    if (isDestroyed || !other.gameObject()->CompareTag("Stickman")) return;
    Stickman* troop = other.gameObject()->GetComponent<Stickman>();
    if (!troop || troop->GetIsLeader()) return;
    // With the default health of 1 the third hit breaks the piece: 0.6, 0.2, then -0.2.
    health -= 0.4f;
    if (health <= 0.f) {
        if (isCrate) {
            if (CrashCrate* crate = connectedCrashCrate.get()) crate->DestroyCrate();
            // A shattered crate leaves its group, so that a group of crates can be cleared too.
            if (transform()->parent()) transform()->SetParent(nullptr, true);
        } else {
            ExplodePart(troop->transform()->position());
        }
        if (isHasAttackSignal) {
            Log::Info("AllEnemiesAttackLeader");
            if (GameManager* gm = GameManager::sharedInstance.get()) gm->AllEnemiesAttackLeader();
        }
    }
    troop->Kill(DeathType::DestructableWall, 1.f, false);
    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    // Checked after every kill, including the one whose hit broke the piece.
    if (train && train->currentArmyCount == 1) train->FailedToBreakDestructableWall();
}

void DestructableWallPart::ExplodePart(Vec3) {
    if (auto* obstacle = gameObject()->GetComponent<NavMeshObstacle>()) obstacle->SetEnabled(false);
    Rigidbody* rb = myRb.get();
    // A kinematic body ignores forces, so this has to come before the push.
    if (rb) rb->isKinematic = false;
    // From here OnTriggerEnter returns at once, so the loose brick kills no more soldiers.
    isDestroyed = true;
    // Mostly upward: y is 10 by default, while x and z are at most 1 in size. The same vector is
    // used as torque, which makes the piece spin.
    const Vec3 push(static_cast<float>(Random::Range(-1, 1)), explodeForcePower,
                    static_cast<float>(Random::Range(-1, 1)));
    if (rb) {
        rb->AddForce(push);
        rb->AddTorque(push);
    }
    transform()->SetParent(nullptr, true);
    StartRoutine(*this, CleanUp(), "CleanUp");
}

// Takes 4 s in all. A trigger collider gives no contact response, so after the last step the
// ground no longer holds the piece up.
Routine DestructableWallPart::CleanUp() {
    co_await Seconds(0.5f);
    gameObject()->layer = Layers::kDefault;
    co_await Seconds(3.5f);
    if (auto* c = gameObject()->GetComponent<Collider>()) c->SetTrigger(true);
}

}  // namespace tt::game
