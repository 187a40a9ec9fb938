#include "game/units/UpgradeData.h"

#include "platform/scene/SingleInstance.h"

namespace tt::game {

void UpgradeData::Awake() {
    SingleInstance<UpgradeData>::Claim(this, sharedInstance);
}

void UpgradeData::OnDestroy() {
    SingleInstance<UpgradeData>::Release(this, sharedInstance);
}

void UpgradeData::UpgradeAllVisuals() {
    // The gear catalogue (swords and helmets by level) comes with the gear issue; until then the
    // soldiers wear their template's default kit.
}

}  // namespace tt::game
