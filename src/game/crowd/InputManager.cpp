/*
 * Keeps a single shared input surface and starts the level on a press in the main menu.
 */
#include "game/crowd/InputManager.h"

#include "game/flow/GameManager.h"
#include "platform/scene/Engine.h"

namespace tt::game {

void InputManager::Awake() {
    if (sharedInstance && sharedInstance.get() != this) {
        Destroy(this);
        return;
    }
    sharedInstance = this;
}

void InputManager::OnDestroy() {
    // A destroyed duplicate leaves the live instance's reference alone.
    if (sharedInstance.get() == this) sharedInstance.Reset();
}

void InputManager::OnPointerDown(const PointerEventData&) {
    if (GameManager::IsIn(GameState::MainMenu)) GameManager::sharedInstance->Startgame();
}

}  // namespace tt::game
