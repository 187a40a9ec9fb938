/*
 * Keeps no state: each soldier that enters gets its own MilestoneJump and brings one more
 * IncrementFakeFollowY call, so repeated entries are not filtered here.
 */
#include "game/elements/JumpTrigger.h"

#include "game/elements/BonusCratesManager.h"
#include "game/units/Stickman.h"
#include "platform/physics/Collider.h"

namespace tt::game {

void JumpTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag("Stickman")) return;
    Stickman* soldier = other.gameObject()->GetComponent<Stickman>();
    if (!soldier) return;
    soldier->MilestoneJump(targetJumpY);
    if (BonusCratesManager::sharedInstance)
        BonusCratesManager::sharedInstance->IncrementFakeFollowY(fakeFollowY);
}

}  // namespace tt::game
