#include "game/units/BossManager.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void BossManager::Awake() {
    if (!SingleInstance<BossManager>::Claim(this, sharedInstance)) return;
    if (!bossTroopsParent)
        if (GameObject* node = FindWithTag("Boss Troops Parent")) bossTroopsParent = node->transform();
}

void BossManager::UpdateTroopsText() {
    if (troopsCountText && bossTroopsParent)
        troopsCountText->text = std::to_string(bossTroopsParent->childCount());
}

void BossManager::OnDestroy() {
    SingleInstance<BossManager>::Release(this, sharedInstance);
}

}  // namespace tt::game
