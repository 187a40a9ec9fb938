// The gear shop: prices and cycling, the helmet rule, buying and saving, and gear on a soldier.

#include <gtest/gtest.h>

#include "game/content/GearTemplates.h"
#include "game/content/LevelTemplates.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/SaveFile.h"
#include "game/units/SoldierRig.h"
#include "game/units/Stickman.h"
#include "game/units/UpgradableStickman.h"
#include "game/units/UpgradeData.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace tt::game::testing {
namespace {

// A booted player with `money` coins and the level's shop (showcase, three swords, three
// helmets, the reserved soldier copy).
struct ShopWorld {
    explicit ShopWorld(int money, const std::string& tag = "shop") : w(tag) {
        gd = w.Boot(3, 1, 1);
        w.Frames(1);
        gd->playerDataInstance.money = money;
        BuildGearShop(GameObject::Create("Camera")->transform());
        shop = UpgradeData::sharedInstance.get();
        shop->UpgradeAllVisuals();
    }
    Stickman* Reserved() const { return shop->stickmanPrefabReserved->GetComponent<Stickman>(); }
    static int ActiveChild(const Transform* parent) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i)->gameObject()->activeSelf()) return i;
        return -1;
    }
    static bool PlainSwordShown(const Stickman& s) {
        return s.myNormalSword && s.myNormalSword->GetComponent<MeshRenderer>()->enabled();
    }

    FlowWorld w;
    GameData* gd = nullptr;
    UpgradeData* shop = nullptr;
};

TEST(UpgradeData, FreshInstallPricesAndLevels) {
    ShopWorld s(0);
    EXPECT_EQ(s.shop->GetCurrentSwordPrice(), 100);
    EXPECT_EQ(s.shop->GetCurrentHelmetPrice(), 100);
    EXPECT_EQ(s.shop->GetCurrentSwordLevelIndex(), 0);
    EXPECT_EQ(s.shop->GetCurrentHelmetLevelIndex(), -1);
    EXPECT_EQ(s.shop->GetActualSwordIndex(), 0);
    EXPECT_EQ(s.shop->GetActualHelmetIndex(), -1);
    EXPECT_EQ(ShopWorld::ActiveChild(s.shop->myStickman->fakeswordsParent.get()), 0);
    EXPECT_EQ(ShopWorld::ActiveChild(s.shop->myStickman->helmetsParent.get()), -1);
    EXPECT_EQ(s.Reserved()->WornSwords(), 0);
    EXPECT_TRUE(ShopWorld::PlainSwordShown(*s.Reserved()));
}

TEST(UpgradeData, SwordPricesRiseAndTheModelsCycleBackToThePlainSword) {
    struct Step {
        int price;       // paid for this purchase
        int shown;       // showcase child after it: 0 plain, i = swords[i - 1]
        bool gearSword;  // the reserved template wears a gear sword
    };
    const Step steps[] = {{100, 1, true}, {150, 2, true}, {200, 3, true}, {250, 0, false}, {300, 1, true}};
    ShopWorld s(2000);
    int money = 2000;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("purchase " + std::to_string(i + 1));
        ASSERT_EQ(s.shop->GetCurrentSwordPrice(), steps[i].price);
        ASSERT_TRUE(s.shop->LevelUpSword());
        money -= steps[i].price;
        EXPECT_EQ(s.gd->playerDataInstance.money, money);
        EXPECT_EQ(Prefs().GetInt("WeaponLevel"), static_cast<int>(i + 1));
        EXPECT_EQ(Prefs().GetInt("AttackCost"), static_cast<int>(i + 1));
        EXPECT_EQ(s.shop->GetActualSwordIndex(), steps[i].shown);
        EXPECT_EQ(ShopWorld::ActiveChild(s.shop->myStickman->fakeswordsParent.get()), steps[i].shown);
        Stickman* reserved = s.Reserved();
        EXPECT_EQ(reserved->WornSwords(), steps[i].gearSword ? 1 : 0);
        EXPECT_EQ(ShopWorld::PlainSwordShown(*reserved), !steps[i].gearSword);
        if (steps[i].gearSword) {
            SwordObject worn = s.shop->GetCurrentSwordPrefab();
            EXPECT_EQ(worn.swordIndex, steps[i].shown - 1);
            EXPECT_EQ(worn.theSword.get(), s.shop->swords[static_cast<size_t>(worn.swordIndex)].get());
        }
    }
}

TEST(UpgradeData, HelmetStartsAtNoneAndNeverCyclesBackToIt) {
    struct Case {
        size_t models;
        int shownBeforeBuying;       // actual index with no helmet bought
        std::vector<int> afterEach;  // actual index after each purchase
    };
    const Case cases[] = {{1, 0, {0, 0, 0}}, {2, -1, {0, 1, 0}}, {3, -1, {0, 1, 2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.models) + " helmet models");
        ShopWorld s(5000, "helmet");
        s.shop->helmets.resize(c.models);
        s.shop->UpgradeAllVisuals();
        EXPECT_EQ(s.shop->GetActualHelmetIndex(), c.shownBeforeBuying);
        EXPECT_EQ(ShopWorld::ActiveChild(s.shop->myStickman->helmetsParent.get()), c.shownBeforeBuying);
        // Shown on the showcase or not, nothing is worn before the first purchase.
        EXPECT_EQ(s.Reserved()->WornHelmets(), 0);
        for (size_t i = 0; i < c.afterEach.size(); ++i) {
            ASSERT_TRUE(s.shop->LevelUpHelmet());
            EXPECT_EQ(Prefs().GetInt("HelmetLevel"), static_cast<int>(i));
            EXPECT_EQ(s.shop->GetActualHelmetIndex(), c.afterEach[i]);
            EXPECT_EQ(s.Reserved()->WornHelmets(), 1);
            EXPECT_EQ(s.shop->GetCurrentHelmetPrefab().theHelmet.get(),
                      s.shop->helmets[static_cast<size_t>(c.afterEach[i])].get());
        }
    }
}

TEST(UpgradeData, PurchaseNeedsTheCoinsAndIsSavedBeforeItReturns) {
    ShopWorld s(120, "buy");
    ASSERT_TRUE(s.shop->LevelUpSword());
    EXPECT_EQ(s.gd->playerDataInstance.money, 20);
    EXPECT_FALSE(s.shop->LevelUpSword());   // 150 now
    EXPECT_FALSE(s.shop->LevelUpHelmet());  // 100
    EXPECT_EQ(s.gd->playerDataInstance.money, 20);
    EXPECT_EQ(Prefs().GetInt("WeaponLevel"), 1);
    EXPECT_FALSE(Prefs().HasKey("HelmetLevel"));

    // What a new app start reads back: the save file and the preference file.
    auto saved = game::LoadSave(s.w.SavePath());
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.Value().money, 20);
    s.w.ResetServices();
    EXPECT_EQ(Prefs().GetInt("WeaponLevel"), 1);
    EXPECT_EQ(Prefs().GetInt("AttackCost"), 1);
    EXPECT_EQ(s.shop->GetCurrentSwordPrice(), 150);
}

// Every new file fails to be created, as on a full disk.
class FullDisk : public storage::PosixFileOps {
public:
    int CreateExclusive(const std::filesystem::path&) override {
        errno = ENOSPC;
        return -1;
    }
};

TEST(UpgradeData, AGearLevelThatCannotBeSavedCostsNothing) {
    ShopWorld s(300, "full");
    s.gd->SavePlayerData();
    FullDisk disk;
    Services().prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(s.w.dir),
                                                                  storage::LogSink{}, disk);
    EXPECT_FALSE(s.shop->LevelUpSword());
    EXPECT_FALSE(s.shop->LevelUpHelmet());
    EXPECT_EQ(s.gd->playerDataInstance.money, 300);
    EXPECT_EQ(game::LoadSave(s.w.SavePath()).Value().money, 300);
    EXPECT_FALSE(Prefs().HasKey("WeaponLevel"));
    EXPECT_FALSE(Prefs().HasKey("AttackCost"));
    EXPECT_EQ(s.shop->GetCurrentSwordPrice(), 100);
    Services().prefs.reset();  // the store refers to `disk`
}

TEST(UpgradeData, TamperedCountersNeitherPayThePlayerNorWrap) {
    ShopWorld s(10, "tamper");
    (void)Prefs().SetInt("AttackCost", -50);  // 100 + 50 × -50 is below zero
    EXPECT_EQ(s.shop->GetCurrentSwordPrice(), 0);
    (void)Prefs().SetInt("DefenceCost", 2'000'000'000);
    EXPECT_EQ(s.shop->GetCurrentHelmetPrice(), INT_MAX);
    EXPECT_FALSE(s.shop->LevelUpHelmet());
    EXPECT_EQ(s.gd->playerDataInstance.money, 10);
    s.gd->playerDataInstance.money = -5;  // a debt from a damaged save buys nothing, not even at 0
    EXPECT_FALSE(s.shop->LevelUpSword());
}

TEST(UpgradeData, ReservedCopyWaitsOutOfSightUnderTheShop) {
    ShopWorld s(0, "reserved");
    GameObject* reserved = s.shop->stickmanPrefabReserved.get();
    EXPECT_EQ(reserved->transform()->parent(), s.shop->transform());
    EXPECT_EQ(reserved->transform()->position(), UpgradeData::kReservedPosition);
    s.w.Frames(50);  // 0.83 s: the delayed scale has landed
    EXPECT_EQ(reserved->transform()->localScale(), Vec3(1));
}

TEST(UpgradeData, GearLevelRequestsRaiseTheEventOfTheirKind) {
    ShopWorld s(0, "events");
    int swords = 0, helmets = 0;
    s.shop->swordUpgrade.Subscribe([&] { ++swords; });
    s.shop->helmetUpgrade.Subscribe([&] { ++helmets; });
    s.shop->SetEnemyArmyGearLevel(GearType::Sword);
    s.shop->SetEnemyArmyGearLevel(GearType::Helmet);
    s.shop->ForceUpdateGear();
    EXPECT_EQ(swords, 2);
    EXPECT_EQ(helmets, 1);
}

// Gear on one soldier of the player template.
struct SoldierWorld {
    SoldierWorld() {
        unit = Instantiate(*LevelTemplate(templates::kSoldier), Vec3(0), Quat(1, 0, 0, 0))
                   ->GetComponent<Stickman>();
    }
    int GearSwords() const { return unit->WornSwords(); }
    FlowWorld w{"gear"};
    Stickman* unit = nullptr;
};

TEST(StickmanGear, EquipReplacesAndUnequipKeepsThePlainSword) {
    SoldierWorld s;
    Stickman& u = *s.unit;
    ASSERT_TRUE(u.myNormalSword);
    // Soldiers that never wear gear carry no gear nodes.
    EXPECT_FALSE(u.swordsParent);
    EXPECT_FALSE(u.helmetsParent);

    SwordObject sword{1, SwordModels()[1], {0, 0, 0.1f}, {0, 10, 0}, Vec3(1.5f)};
    u.EquipGearSword(sword, true);
    u.EquipGearSword(sword, false);  // twice in one frame
    EXPECT_EQ(s.GearSwords(), 1);
    // The sword draws the plain one itself, so gear hangs on the sword: no node of its own.
    ASSERT_TRUE(u.swordsParent);
    EXPECT_EQ(u.swordsParent.get(), u.mySword->transform());
    EXPECT_FALSE(ShopWorld::PlainSwordShown(u));
    Transform* worn = u.swordsParent->GetChild(0);
    EXPECT_EQ(worn->localPosition(), Vec3(0, 0, 0.1f));
    EXPECT_EQ(worn->localScale(), Vec3(1.5f));

    u.EquipGearSword(SwordObject{}, false);  // no model: only takes the old one off
    s.w.Frames(1);
    EXPECT_EQ(s.GearSwords(), 0);
    ASSERT_TRUE(u.myNormalSword);
    EXPECT_TRUE(ShopWorld::PlainSwordShown(u));

    HelmetObject helmet{0, HelmetModels()[0], {0, 0.02f, 0}, Vec3(0), Vec3(1)};
    u.EquipGearHelmet(helmet, false);
    u.EquipGearHelmet(helmet, false);
    EXPECT_EQ(u.WornHelmets(), 1);
    EXPECT_EQ(u.helmetsParent->parent(), u.crownParent.get());
    EXPECT_EQ(u.helmetsParent->localPosition(), Vec3(0, soldier::kHeadRadius, 0));
    u.EquipGearHelmet(HelmetObject{}, false);
    EXPECT_EQ(u.WornHelmets(), 0);

    // A plain sword that is an object of its own gets a gear node beside it, which taking gear
    // off empties without touching the plain sword.
    Stickman& v = *Instantiate(*LevelTemplate(templates::kSoldier), Vec3(0), Quat(1, 0, 0, 0))
                       ->GetComponent<Stickman>();
    GameObject* blade = GameObject::Create("Blade", v.mySword->transform());
    blade->AddComponent<MeshRenderer>();
    v.myNormalSword = blade;
    v.EquipGearSword(sword, false);
    ASSERT_TRUE(v.swordsParent);
    EXPECT_EQ(v.swordsParent->parent(), v.mySword->transform());
    EXPECT_FALSE(blade->transform()->IsChildOf(v.swordsParent.get()));
    v.UnEquipGearSword();
    s.w.Frames(1);
    EXPECT_EQ(v.WornSwords(), 0);
    ASSERT_TRUE(v.myNormalSword);
    EXPECT_TRUE(ShopWorld::PlainSwordShown(v));
}

TEST(StickmanGear, ShowcaseHasOnePictureAndOnePlacementAModel) {
    FlowWorld w("models");
    const auto swords = SwordModels();
    const auto helmets = HelmetModels();
    ASSERT_GE(swords.size(), 3u);
    ASSERT_GE(helmets.size(), 3u);
    GameObject* showcase = ShowcaseTemplate();
    auto* u = showcase->GetComponent<UpgradableStickman>();
    EXPECT_EQ(u->fakeswordsParent->childCount(), static_cast<int>(swords.size()) + 1);
    EXPECT_EQ(u->swordsParent->childCount(), static_cast<int>(swords.size()));
    EXPECT_EQ(u->helmetsParent->childCount(), static_cast<int>(helmets.size()));
}

}  // namespace
}  // namespace tt::game::testing
