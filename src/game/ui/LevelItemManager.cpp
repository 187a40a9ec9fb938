/*
 * Turns a level number and three flags into what one dot shows, in a single InitItem call that
 * tolerates unassigned parts.
 */
#include "game/ui/LevelItemManager.h"

#include "platform/tween/Tweens.h"

namespace tt::game {

void LevelItemManager::InitItem(bool _isShowExtraIcon, int number, bool _isCompleted,
                                bool _isCurrentlyPlayed) {
    isShowExtraIcon = _isShowExtraIcon;
    isCompleted = _isCompleted;
    isCurrentlyPlayed = _isCurrentlyPlayed;
    if (myNumber) myNumber->SetText(std::to_string(number));
    if (extraIcon) extraIcon->SetActive(isShowExtraIcon);
    // The icon and the number share the dot, so exactly one of them is active.
    if (myNumber) myNumber->gameObject()->SetActive(!isShowExtraIcon);
    if (onImage) onImage->SetActive(isCompleted);
    if (offImage) offImage->SetActive(!isCompleted);
    if (!myOutline) return;
    if (isCurrentlyPlayed) {
        myOutline->SetEnabled(true);
        Outline* o = myOutline.get();
        // The yellow tint and the 5% growth both take one second each way and repeat without end.
        // They run only for the current level, and only when an outline is assigned.
        Tweens::ColorTo(
            ColorTarget::Accessors(
                o, [o] { return o->GetEffectColor(); }, [o](const Color& c) { o->SetEffectColor(c); }),
            Color(1, 0.92f, 0.016f, 1), 1.f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
        Tweens::Scale(*transform(), 1.05f, 1.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    } else {
        myOutline->SetEnabled(false);
    }
}

}  // namespace tt::game
