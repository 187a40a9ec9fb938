/*
 * Checks the game state and then the Stickman component before anything happens, so the haptic
 * plays only when a kill follows; without a haptics manager the kill still goes ahead.
 */
#include "game/elements/Obstacle.h"

#include "game/flow/GameManager.h"
#include "game/meta/HapticManager.h"
#include "game/units/Stickman.h"
#include "platform/physics/Collider.h"

namespace tt::game {

void Obstacle::OnTriggerEnter(Collider& other) {
    if (!GameManager::IsIn(GameState::InGame)) return;
    Stickman* stickman = other.gameObject()->GetComponent<Stickman>();
    if (!stickman) return;
    if (HapticManager* haptics = HapticManager::sharedInstance.get()) haptics->PlayMidHaptic();
    stickman->Kill(DeathType::Obstacle, 100.f, false);
}

}  // namespace tt::game
