/*
 * Shrinks a pressed object to nine tenths of the x scale it woke with and eases it back on
 * release; a starting scale of zero counts as 1.
 */
#include "game/crowd/Clicking.h"

#include "platform/tween/Tweens.h"

namespace tt::game {

void Clicking::Awake() {
    const float x = transform()->localScale().x;
    defaultScale = x == 0.f ? 1.f : x;
}

void Clicking::OnPointerDown(const PointerEventData&) {
    Tweens::Scale(*transform(), Vec3(defaultScale * 0.9f), 0.2f).SetEase(Ease::OutBack).SetUnscaled();
}

void Clicking::OnPointerUp(const PointerEventData&) {
    Tweens::Scale(*transform(), Vec3(defaultScale), 0.3f).SetEase(Ease::OutBack).SetUnscaled();
}

}  // namespace tt::game
