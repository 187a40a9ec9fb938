/*
 * Hands the ramp's height and timings to RampJump once a collider passes the tag, component and
 * leader checks, in that order.
 */
#include "game/elements/RampTrigger.h"

#include "game/units/Stickman.h"
#include "platform/physics/Collider.h"

namespace tt::game {

void RampTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag("Stickman")) return;
    Stickman* soldier = other.gameObject()->GetComponent<Stickman>();
    if (soldier && !soldier->GetIsLeader()) soldier->RampJump(YTargetDelta, goUpTime, goDownTime);
}

}  // namespace tt::game
