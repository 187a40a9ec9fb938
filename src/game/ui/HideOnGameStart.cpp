/*
 * Polls the game state in Update; the done_ latch keeps the 0.1 s shrink, whose completion
 * destroys the object, from starting twice.
 */
#include "game/ui/HideOnGameStart.h"

#include "game/flow/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void HideOnGameStart::Update() {
    if (done_ || !GameManager::IsIn(GameState::InGame)) return;
    done_ = true;
    GameObject* go = gameObject();
    Tweens::Scale(*transform(), 0.f, 0.1f).SetEase(Ease::Linear).OnComplete([go] { Destroy(go); });
}

}  // namespace tt::game
