#include "game/units/UpgradeData.h"

#include "game/flow/GameManager.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void UpgradeData::Awake() {
    if (!SingleInstance<UpgradeData>::Claim(this, sharedInstance)) return;
    GameManager::upgradesFromLevel = [] {
        return sharedInstance ? sharedInstance->minLevelToShowUpgrades : 5;
    };
    const Ref<UpgradeData> self(this);
    GameManager::upgradesOpened.Subscribe(
        [self] {
            if (UpgradeData* u = self.get()) u->UpgradeAllVisuals();
        },
        id().Packed());
}

void UpgradeData::OnDestroy() {
    GameManager::upgradesOpened.UnsubscribeOwner(id().Packed());
    SingleInstance<UpgradeData>::Release(this, sharedInstance);
}

void UpgradeData::UpgradeAllVisuals() {
    // The gear catalogue (swords and helmets by level) comes with the gear issue; until then the
    // soldiers wear their template's default kit.
}

}  // namespace tt::game
