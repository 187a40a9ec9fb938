/*
 * Start sets the model bobbing with an endless tween, and the first soldier's touch counts the
 * gem, stops the tweens and switches the object off.
 */
#include "game/elements/GemTrigger.h"

#include "game/flow/GameManager.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void GemTrigger::Start() {
    Transform* model = myModel.get();
    if (!model) return;
    // Swings between the starting height and moveOffset above it. The random delay of up to half a
    // second puts neighbouring gems out of step.
    Tweens::MoveY(*model, model->position().y + moveOffset, moveTime)
        .SetEase(Ease::InBack)
        .SetLoops(-1, LoopType::Yoyo)
        .SetDelay(Random::Range(0.f, 0.5f));
}

void GemTrigger::OnTriggerEnter(Collider& other) {
    if (isCollected || !other.gameObject()->CompareTag("Stickman")) return;
    // Set first, so a second soldier in the same step adds no gem.
    isCollected = true;
    if (GameManager::sharedInstance) GameManager::sharedInstance->CollectGem();
    if (GameObject* fx = collectEffect.get()) Instantiate(*fx, transform()->position(), Quat(1, 0, 0, 0));
    Tweens::Kill(*transform());
    // The bob loops for ever; it goes with the gem.
    if (Transform* model = myModel.get()) Tweens::Kill(*model);
    gameObject()->SetActive(false);
}

}  // namespace tt::game
