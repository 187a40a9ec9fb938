#pragma once
// Gear upgrades: the level from which the upgrade screen opens, and the soldier templates that
// carry the bought gear.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

class UpgradeData : public Component {
    TT_COMPONENT(UpgradeData)
public:
    static inline Ref<UpgradeData> sharedInstance;
    int minLevelToShowUpgrades = 5;
    Ref<GameObject> stickmanPrefab;
    Ref<GameObject> stickmanPrefabReserved;

    void Awake() override;
    void OnDestroy() override;
    /// Shows the current gear on the showcase soldier and the reserved template.
    void UpgradeAllVisuals();

    void Visit(FieldVisitor& v) override {
        v("minLevelToShowUpgrades", minLevelToShowUpgrades);
        v("stickmanPrefab", stickmanPrefab);
        v("stickmanPrefabReserved", stickmanPrefabReserved);
    }
};

}  // namespace tt::game
