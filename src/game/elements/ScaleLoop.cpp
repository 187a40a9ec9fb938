/*
 * Start hands the whole pulse to one endless tween, so nothing runs here per frame.
 */
#include "game/elements/ScaleLoop.h"

#include "platform/core/Random.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void ScaleLoop::Start() {
    Transform* t = transform();
    // The x scale stands for the whole object: at 2 with a factor of 1.1 the tween's target is
    // 2.2.
    const float s = t->localScale().x;
    Tweens::Scale(*t, s * upperScaleFactor, loopTime)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetDelay(Random::Range(0.f, loopTime));
}

}  // namespace tt::game
