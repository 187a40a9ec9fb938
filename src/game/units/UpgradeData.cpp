/*
 * Sells sword and helmet levels for coins and shows the result on two soldiers. Levels and
 * purchase counts live in the preferences under the configured keys, so prices and the shown gear
 * are worked out again from there on each call. A purchase writes the new level and count, takes
 * the coins and then refreshes the visuals, which read what was just stored. The showcase soldier
 * is dressed first, because the gear record given to the reserved copy is read back from it.
 */
#include "game/units/UpgradeData.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/shared/Services.h"
#include "game/units/Stickman.h"
#include "game/units/UpgradableStickman.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {

// Without a preference store the fallback is returned, so prices stay at their initial value and
// no gear counts as bought.
int PrefInt(const std::string& key, int fallback) {
    auto& prefs = Services().prefs;
    return prefs ? prefs->GetInt(key, fallback) : fallback;
}

/// Puts `key` back as it was (absent or `value`) after a write that could not be saved.
void RestorePref(const std::string& key, bool had, int value) {
    auto& prefs = Services().prefs;
    if (!prefs) return;
    if (had)
        (void)prefs->SetInt(key, value);
    else
        (void)prefs->DeleteKey(key);
}

/// initial + rate × purchases, kept within 0 … INT_MAX so a tampered counter can neither pay the
/// player nor wrap round.
int Price(int initial, int rate, int purchases) {
    // Widened to 64 bits before multiplying, so the sum cannot overflow before the clamp. With
    // 100, 50 and 3 purchases the price is 250.
    const int64_t p = static_cast<int64_t>(initial) + static_cast<int64_t>(rate) * purchases;
    return static_cast<int>(std::clamp<int64_t>(p, 0, INT_MAX));
}

// Null both when there is no copy and when the copy has no Stickman component.
Stickman* ReservedUnit(const Ref<GameObject>& reserved) {
    return reserved ? reserved->GetComponent<Stickman>() : nullptr;
}

}  // namespace

void UpgradeData::Awake() {
    // An instance that fails the claim stops here, before it makes a copy or subscribes.
    if (!SingleInstance<UpgradeData>::Claim(this, sharedInstance)) return;
    MakeReservedStickman();
    GameManager::upgradesFromLevel = [] {
        return sharedInstance ? sharedInstance->minLevelToShowUpgrades : 5;
    };
    const Ref<UpgradeData> self(this);
    // The packed id is the owner key that OnDestroy uses to unsubscribe, so both must use the same
    // one.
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

void UpgradeData::Visit(FieldVisitor& v) {
    v("minLevelToShowUpgrades", minLevelToShowUpgrades);
    v("myStickman", myStickman);
    v("swordInitialPrice", swordInitialPrice);
    v("helmetInitalPrice", helmetInitalPrice);
    v("incrementRate", incrementRate);
    v("swords", swords);
    v("helmets", helmets);
    v("swordLevelindexStr", swordLevelindexStr);
    v("helmetLevelindexStr", helmetLevelindexStr);
    v("swordCostIndexStr", swordCostIndexStr);
    v("helmetCostIndexStr", helmetCostIndexStr);
    v("stickmanPrefab", stickmanPrefab);
    v("stickmanPrefabReserved", stickmanPrefabReserved);
    v("myPs", myPs);
}

int UpgradeData::GetCurrentSwordPrice() const {
    return Price(swordInitialPrice, incrementRate, PrefInt(swordCostIndexStr, 0));
}

int UpgradeData::GetCurrentHelmetPrice() const {
    return Price(helmetInitalPrice, incrementRate, PrefInt(helmetCostIndexStr, 0));
}

int UpgradeData::GetCurrentSwordLevelIndex() const {
    return PrefInt(swordLevelindexStr, 0);
}

// The default is -1, not 0 as for swords, because level 0 already means helmets[0].
int UpgradeData::GetCurrentHelmetLevelIndex() const {
    return PrefInt(helmetLevelindexStr, -1);
}

// The extra slot is the plain sword and keeps the divisor above zero when the list is empty. With
// three swords, level 3 gives 3 (swords[2]) and level 4 wraps to 0.
int UpgradeData::GetActualSwordIndex() const {
    return GetCurrentSwordLevelIndex() % (static_cast<int>(swords.size()) + 1);
}

int UpgradeData::GetActualHelmetIndex() const {
    // Guards the remainder below against division by zero. In C++ the remainder keeps the sign, so
    // with three helmets level -1 stays -1, while level 3 wraps to 0.
    if (helmets.empty()) return -1;
    return GetCurrentHelmetLevelIndex() % static_cast<int>(helmets.size());
}

bool UpgradeData::Buy(int price, const std::string& levelKey, int levelDefault, const std::string& costKey) {
    GameData* gd = GameData::sharedInstance.get();
    auto& prefs = Services().prefs;
    if (!gd || !prefs || gd->playerDataInstance.money < price) return false;
    // The gear is stored first and the coins taken after: a level that cannot be saved costs
    // nothing, and the purchase is on disk before the panel shows it.
    const bool hadLevel = prefs->HasKey(levelKey), hadCost = prefs->HasKey(costKey);
    // Read before any write, as these values are both the base of the increment and what a
    // rollback puts back. A first helmet goes from -1 to 0.
    const int level = PrefInt(levelKey, levelDefault);
    const int bought = PrefInt(costKey, 0);
    // Each counter stops at INT_MAX instead of overflowing. If the first write fails, the second
    // is not tried.
    if (!prefs->SetInt(levelKey, level < INT_MAX ? level + 1 : level).TookEffect() ||
        !prefs->SetInt(costKey, bought < INT_MAX ? bought + 1 : bought).TookEffect()) {
        RestorePref(levelKey, hadLevel, level);
        RestorePref(costKey, hadCost, bought);
        return false;
    }
    // Price() never returns a negative value, so this cannot add coins, and negating it cannot
    // overflow.
    gd->playerDataInstance.AddCoin(-price);
    return true;
}

bool UpgradeData::LevelUpSword() {
    if (!Buy(GetCurrentSwordPrice(), swordLevelindexStr, 0, swordCostIndexStr)) return false;
    UpdateSwordVisual();
    if (myPs) myPs->Play();
    return true;
}

bool UpgradeData::LevelUpHelmet() {
    if (!Buy(GetCurrentHelmetPrice(), helmetLevelindexStr, -1, helmetCostIndexStr)) return false;
    UpdateHelmetVisual();
    if (myPs) myPs->Play();
    return true;
}

void UpgradeData::MakeReservedStickman() {
    // Does nothing when a copy already exists, so calling it again makes no second one.
    if (!stickmanPrefab || stickmanPrefabReserved) return;
    GameObject* copy = Instantiate(*stickmanPrefab, kReservedPosition, Quat(1, 0, 0, 0));
    Tweens::Scale(*copy->transform(), 1.f, 0.f).SetDelay(0.75f);
    stickmanPrefabReserved = copy;
    copy->transform()->SetParent(transform(), true);
}

void UpgradeData::UpgradeAllVisuals() {
    if (stickmanPrefabReserved) {
        stickmanPrefabReserved->SetActive(true);
        stickmanPrefabReserved->transform()->SetPosition(kReservedPosition);
    }
    UpdateSwordVisual();
    UpdateHelmetVisual();
}

void UpgradeData::UpdateSwordVisual() {
    // Must come before GetCurrentSwordPrefab(), which takes its index from the showcase soldier.
    if (myStickman) myStickman->EquipSword(GetActualSwordIndex());
    Stickman* unit = ReservedUnit(stickmanPrefabReserved);
    if (!unit) return;
    unit->UnEquipGearSword();
    // Tests the stored level, not the wrapped index. The old sword is already off, so level 0
    // leaves the copy without a gear sword.
    if (GetCurrentSwordLevelIndex() <= 0) return;
    unit->EquipGearSword(GetCurrentSwordPrefab(), false);
}

void UpgradeData::UpdateHelmetVisual() {
    if (myStickman) myStickman->EquipHelmet(GetActualHelmetIndex());
    Stickman* unit = ReservedUnit(stickmanPrefabReserved);
    if (!unit) return;
    unit->UnEquipGearHelmet();
    if (GetCurrentHelmetLevelIndex() < 0) return;
    unit->EquipGearHelmet(GetCurrentHelmetPrefab(), false);
}

SwordObject UpgradeData::GetCurrentSwordPrefab() const {
    SwordObject s;
    if (myStickman) {
        s = myStickman->GetCurrentSword();
    } else {
        // Shown index 0 is the plain sword, so list positions are one lower: 3 becomes swords[2],
        // and 0 becomes -1, which fails the range check and leaves theSword unassigned.
        s.swordIndex = GetActualSwordIndex() - 1;
    }
    if (s.swordIndex >= 0 && s.swordIndex < static_cast<int>(swords.size()))
        s.theSword = swords[s.swordIndex];
    return s;
}

HelmetObject UpgradeData::GetCurrentHelmetPrefab() const {
    HelmetObject h;
    if (myStickman) {
        h = myStickman->GetCurrentHelmet();
    } else {
        // No offset here, since helmet indices match list positions and -1 already means none.
        h.helmetIndex = GetActualHelmetIndex();
    }
    if (h.helmetIndex >= 0 && h.helmetIndex < static_cast<int>(helmets.size()))
        h.theHelmet = helmets[h.helmetIndex];
    return h;
}

// Stores nothing itself; the work is left to the event's subscribers. Every type other than Helmet
// raises swordUpgrade.
void UpgradeData::SetEnemyArmyGearLevel(GearType tempGear) {
    if (tempGear == GearType::Helmet)
        helmetUpgrade.Invoke();
    else
        swordUpgrade.Invoke();
}

void UpgradeData::ForceUpdateGear() {
    swordUpgrade.Invoke();
}

}  // namespace tt::game
