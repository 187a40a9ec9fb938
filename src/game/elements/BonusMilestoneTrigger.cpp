/*
 * Lets the first object tagged Stickman that enters claim the milestone, then pays out its gems
 * and plays its effects once. The background flash, confetti, gems and sound are common to all
 * groups. Between them the player's group adds its own part: Control moves the follow point
 * forward and flashes the platform, while ab_end_jump changes the bonus camera's field of view.
 */
#include "game/elements/BonusMilestoneTrigger.h"

#include <string>

#include "game/elements/BonusCratesManager.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tt::game {

void BonusMilestoneTrigger::Visit(FieldVisitor& v) {
    v("myCollider", myCollider);
    v("myBgImage", myBgImage);
    v("mytext", mytext);
    v("myVal", myVal);
    v("myConfetti", myConfetti);
    v("indexOfSoundToPlay", indexOfSoundToPlay);
    v("fakePosIncreaseInZ", fakePosIncreaseInZ);
    v("connectedPlatform", connectedPlatform);
}

void BonusMilestoneTrigger::Start() {
    if (Text* t = mytext.get()) t->SetText(std::to_string(myVal));
}

void BonusMilestoneTrigger::OnTriggerEnter(Collider& other) {
    if (isReached || !other.gameObject()->CompareTag("Stickman")) return;
    // Set before any effect starts, so the rest of the army passing through neither pays nor
    // celebrates again.
    isReached = true;
    if (Collider* c = myCollider.get()) c->SetEnabled(true);
    // The even number of yoyo loops brings the colour back to the one it started from.
    if (Image* bg = myBgImage.get())
        Tweens::ColorTo(ColorTarget::Field(*bg, bg->color), Color::White(), 0.2f)
            .SetEase(Ease::Linear)
            .SetLoops(6, LoopType::Yoyo);
    if (GameObject* confetti = myConfetti.get()) confetti->SetActive(true);
    GameManager* gm = GameManager::sharedInstance.get();
    if (gm) gm->SetGemsWon(myVal);
    // Without a GameData instance the player is treated as part of Control.
    const PlayerABGroup group =
        GameData::sharedInstance ? GameData::sharedInstance->myGroup : PlayerABGroup::Control;
    if (group == PlayerABGroup::Control) {
        if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
        if (BonusCratesManager::sharedInstance)
            BonusCratesManager::sharedInstance->IncrementFakeFollowZ(fakePosIncreaseInZ);
        if (MeshRenderer* platform = connectedPlatform.get()) {
            // The lambdas below capture their own copy of this pointer, so the tween keeps working
            // on the same material after this method returns.
            const MaterialPtr& mat = platform->material();
            Tweens::ColorTo(
                ColorTarget::Accessors(
                    platform, [mat] { return mat->color; }, [mat](const Color& c) { mat->color = c; }),
                Color::White(), 0.2f)
                .SetLoops(6, LoopType::Yoyo);
        }
    } else if (group == PlayerABGroup::ab_end_jump) {
        if (gm) gm->IncreaseBonusCratesCameraFov(6.5f);
    }
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayMileStoneSound(indexOfSoundToPlay);
}

}  // namespace tt::game
