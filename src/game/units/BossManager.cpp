#include "game/units/BossManager.h"

#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void BossManager::Awake() {
    if (!SingleInstance<BossManager>::Claim(this, sharedInstance)) return;
    if (!bossTroopsParent)
        if (GameObject* node = FindWithTag("Boss Troops Parent")) bossTroopsParent = node->transform();
    const Ref<BossManager> self(this);
    GameManager::runLost.Subscribe(
        [self] {
            if (BossManager* b = self.get()) b->CelebrateVictory();
        },
        id().Packed());
}

void BossManager::CelebrateVictory() {
    if (!bossTroopsParent) return;
    auto enemies = bossTroopsParent->children();
    for (Transform* t : enemies)
        if (Stickman* s = t->gameObject()->GetComponent<Stickman>()) s->Celebrate();
}

void BossManager::UpdateTroopsText() {
    if (troopsCountText && bossTroopsParent)
        troopsCountText->text = std::to_string(bossTroopsParent->childCount());
}

void BossManager::OnDestroy() {
    GameManager::runLost.UnsubscribeOwner(id().Packed());
    SingleInstance<BossManager>::Release(this, sharedInstance);
}

}  // namespace tt::game
