/*
 * Turns a soldier's collision into a push, a death and a loss of crate health, and on the breaking
 * hit reports the crate's z to the bonus manager before breaking the linked crate.
 */
#include "game/elements/BonusCrateTrigger.h"

#include "game/elements/BonusCratesManager.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/physics/Collision.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

void BonusCrateTrigger::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || other->tag() != "Stickman") return;
    Stickman* soldier = other->GetComponent<Stickman>();
    if (!soldier || soldier->isDead) return;
    const Vec3 at = transform()->position();
    const Vec3 p = other->transform()->position();
    // The crate's centre is taken at the soldier's own height, so the push has no vertical part.
    const Vec3 dir = math::Normalized(p - Vec3(at.x, p.y, at.z));
    const float force = GameManager::sharedInstance ? GameManager::sharedInstance->armyAttackForce : 100.f;
    soldier->PushRbBack(force * 8.f, dir);
    soldier->Kill(DeathType::BonusCrate, 1.f, false);
    // From the default health of 1, hits leave 0.6, 0.2 and about -0.2, so the third one breaks
    // the crate.
    health -= 0.4f;
    if (health > 0.f) return;
    if (BonusCratesManager::sharedInstance) BonusCratesManager::sharedInstance->CrateDestroyed(at.z);
    if (CrashCrate* crate = connectedCrashCrate.get()) crate->DestroyCrate();
}

}  // namespace tt::game
