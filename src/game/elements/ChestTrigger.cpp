/*
 * Each soldier that enters the trigger gets its own reaction, chosen by the player's group, and
 * then the isOpened flag lets the first one through to the opening part. Every shared instance and
 * reference is checked, so a scene without sound, animator or confetti still reports the chest.
 */
#include "game/elements/ChestTrigger.h"

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/meta/AudioManager.h"
#include "game/units/Stickman.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

namespace tt::game {

void ChestTrigger::Visit(FieldVisitor& v) {
    v("chestConfetti", chestConfetti);
    v("chestAnimator", chestAnimator);
}

void ChestTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag("Stickman")) return;
    Stickman* soldier = other.gameObject()->GetComponent<Stickman>();
    if (!soldier) return;
    const PlayerABGroup group =
        GameData::sharedInstance ? GameData::sharedInstance->myGroup : PlayerABGroup::Control;
    // Without GameData the group counts as Control, so the soldier takes the other branch.
    if (group == PlayerABGroup::BreakableCrates) {
        soldier->StopRunningByForce();
        soldier->Celebrate();
    } else {
        soldier->ReEnableMyCollider();
    }
    if (isOpened) return;
    // Set before the calls below, so a soldier arriving later, even in the same physics step,
    // cannot report the chest twice.
    isOpened = true;
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayChestOpen();
    if (GameManager::sharedInstance) GameManager::sharedInstance->ReachedFinalChest();
    if (Animator* anim = chestAnimator.get()) anim->Play("Chest Open");
    if (GameObject* confetti = chestConfetti.get()) confetti->SetActive(true);
}

}  // namespace tt::game
