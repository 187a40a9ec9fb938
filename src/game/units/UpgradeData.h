#pragma once
// The gear shop: prices, the stored sword and helmet levels, buying, the showcase soldier and the
// hidden soldier copy that wears the bought gear and becomes the train's soldier template.

#include <string>
#include <vector>

#include "game/shared/GameTypes.h"
#include "game/units/HelmetObject.h"
#include "game/units/SwordObject.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt {
class ParticleSystem;
}

namespace tt::game {

class UpgradableStickman;

class UpgradeData : public Component {
    TT_COMPONENT(UpgradeData)
public:
    static inline Ref<UpgradeData> sharedInstance;
    /// Where the reserved copy waits, out of sight of every camera.
    static constexpr Vec3 kReservedPosition{1000.f, 0.f, 0.f};

    int minLevelToShowUpgrades = 5;
    Ref<UpgradableStickman> myStickman;
    int swordInitialPrice = 100;
    int helmetInitalPrice = 100;
    int incrementRate = 50;
    std::vector<Ref<GameObject>> swords;
    std::vector<Ref<GameObject>> helmets;
    Event<> swordUpgrade;
    Event<> helmetUpgrade;
    std::string swordLevelindexStr = "WeaponLevel";
    std::string helmetLevelindexStr = "HelmetLevel";
    std::string swordCostIndexStr = "AttackCost";
    std::string helmetCostIndexStr = "DefenceCost";
    Ref<GameObject> stickmanPrefab;
    Ref<GameObject> stickmanPrefabReserved;
    Ref<ParticleSystem> myPs;

    void Awake() override;
    void OnDestroy() override;

    int GetCurrentSwordPrice() const;
    int GetCurrentHelmetPrice() const;
    int GetCurrentSwordLevelIndex() const;
    int GetCurrentHelmetLevelIndex() const;
    /// The sword on show: 0 is the plain sword, i shows swords[i - 1]; cycles with the level.
    int GetActualSwordIndex() const;
    /// The helmet on show: -1 while none is bought (with two or more models), then cycles.
    int GetActualHelmetIndex() const;
    /// Buys one level: false, with nothing changed, when the coins do not cover the price. The
    /// coins and the level are saved before it returns.
    bool LevelUpSword();
    bool LevelUpHelmet();
    /// Shows the current gear on the showcase soldier and the reserved template.
    void UpgradeAllVisuals();
    void MakeReservedStickman();
    SwordObject GetCurrentSwordPrefab() const;
    HelmetObject GetCurrentHelmetPrefab() const;
    void SetEnemyArmyGearLevel(GearType tempGear);
    void ForceUpdateGear();

    void Visit(FieldVisitor& v) override;

private:
    bool Buy(int price, const std::string& levelKey, int levelDefault, const std::string& costKey);
    void UpdateSwordVisual();
    void UpdateHelmetVisual();
};

}  // namespace tt::game
