// From level 5 on a level opens on the upgrade screen: taps on its buttons buy gear that the
// whole army then wears, continue leads to the main menu and the run starts as usual.

#include <gtest/gtest.h>

#include "ScenarioWorld.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TroopsHolder.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveFile.h"
#include "game/ui/UIManager.h"
#include "game/units/Stickman.h"
#include "game/units/UpgradableStickman.h"
#include "game/units/UpgradeData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"

namespace tt::scenarios {
namespace {

using game::GameState;

// Prepares the player's progress before a level is loaded, because the level number decides
// whether the upgrade screen opens. Use it in order: construct, Load, then Tap.
struct UpgradeWorld {
    explicit UpgradeWorld(int level, int money) : w("upgrade") {
        GameObject* boot = GameObject::Create("GameData");
        boot->AddComponent<game::LevelManager>()->LoadCatalogue(LevelsFolder() / "catalogue.toml");
        gd = boot->AddComponent<game::GameData>();
        // One frame lets the new components start up before their data is overwritten with the
        // test's level and money.
        w.Frames(1);
        gd->playerDataInstance.fakeLevelNumber = level;
        gd->playerDataInstance.money = money;
        gd->SavePlayerData();
    }
    void Load(const std::string& scene = "Level5") {
        // ASSERT_TRUE returns from the enclosing function, so this helper and Tap have to return
        // void; a failure ends the helper, not the test.
        ASSERT_TRUE(w.engine.scenes().LoadNow(scene));
        w.Frames(2);
    }
    // These look the instance up on each call, because loading or reloading a scene replaces the
    // objects behind them.
    game::GameManager& gm() { return *game::GameManager::sharedInstance; }
    game::UIManager& ui() { return *game::UIManager::sharedInstance; }
    game::UpgradeData& shop() { return *game::UpgradeData::sharedInstance; }

    /// Taps the middle of the named element of the level canvas, as a finger would.
    void Tap(const std::string& name) {
        // Searching from the canvas root also finds buttons outside the upgrade panel, such as
        // Play. Inactive elements are skipped, so a hidden button fails the check below; if
        // several active ones share the name, the last is tapped.
        GameObject* target = nullptr;
        for (auto* rt :
             ui().upgradePanel->transform()->root()->gameObject()->GetComponentsInChildren<RectTransform>())
            if (rt->gameObject()->name == name && rt->gameObject()->activeInHierarchy())
                target = rt->gameObject();
        ASSERT_NE(target, nullptr) << name;
        Vec3 c[4];
        target->GetComponent<RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 are diagonal, so their average is the centre: (100, 40) and (300, 80)
        // give (200, 60).
        const Vec3 mid = (c[0] + c[2]) * 0.5f;
        // The tap is set slightly ahead of the current time so that it is not already past when
        // the script starts. At time 2.00 it is due at 2.02, and the four frames below run to
        // about 2.07, which covers it.
        const std::string line = std::to_string(Time::unscaledTime + 0.02) + " tap " + std::to_string(mid.x) +
                                 " " + std::to_string(mid.y);
        auto script = InputScript::Parse(line, "tap");
        ASSERT_TRUE(script.IsOk()) << script.ErrorMessage();
        w.input->PlayScript(std::move(script.Value()));
        w.Frames(4);
    }

    ScenarioWorld w;
    // Owned by the boot object, not by this struct, and still read after scenes are loaded.
    game::GameData* gd = nullptr;
};

// Collects the soldiers under the train's own troops parent, leaving out the shop's showcase
// soldier and the templates. Call it only with a level loaded, since the train is dereferenced.
std::vector<game::Stickman*> Army() {
    std::vector<game::Stickman*> out;
    auto* train = game::PlayerControllerTrain::sharedInstance.get();
    for (auto* s :
         train->myTroopsHolder->troopsParent->gameObject()->GetComponentsInChildren<game::Stickman>())
        out.push_back(s);
    return out;
}

TEST(UpgradeScreen, BuyingASwordArmsTheWholeArmyAndContinueStartsTheLevel) {
    UpgradeWorld u(5, 320);
    u.Load();
    ASSERT_EQ(u.gm().gameState, GameState::Upgrading);
    EXPECT_TRUE(u.ui().upgradePanel->activeSelf());
    EXPECT_TRUE(u.shop().myStickman->gameObject()->activeInHierarchy());
    u.w.Frames(20);
    EXPECT_EQ(u.shop().myStickman->myAnimator->currentStateName(), "Walking");
    // The army is still empty here: its soldiers must be made after continue, from the template
    // that carries the purchases.
    EXPECT_EQ(game::PlayerControllerTrain::sharedInstance->currentArmyCount, 0);
    // A tap on the play surface behind the panel does not start the run.
    u.Tap("Showcase Gap");
    EXPECT_EQ(u.gm().gameState, GameState::Upgrading);

    u.Tap("Buy SWORD");
    // The first sword costs 100, so 320 leaves 220; the button then shows the next price, 150.
    EXPECT_EQ(u.gd->playerDataInstance.money, 220);
    EXPECT_EQ(game::Prefs().GetInt("WeaponLevel"), 1);
    EXPECT_EQ(u.ui().swordPriceText->text, "150");
    EXPECT_EQ(u.ui().swordLevelText->text, "LEVEL 2");
    EXPECT_EQ(u.ui().playerAllMoney->text, "220");
    // Read back from disk, which shows that the purchase is saved at once and not only held in
    // memory.
    EXPECT_EQ(game::LoadSave(u.w.dir / "player.xr").Value().money, 220);

    u.Tap("Continue Upgrades");
    ASSERT_EQ(u.gm().gameState, GameState::MainMenu);
    EXPECT_FALSE(u.ui().upgradePanel->activeSelf());
    EXPECT_FALSE(u.shop().myStickman->gameObject()->activeInHierarchy());
    auto* train = game::PlayerControllerTrain::sharedInstance.get();
    // The train now copies the reserved template, which is how gear bought once reaches each new
    // soldier.
    EXPECT_EQ(train->stickmanPrefab.get(), u.shop().stickmanPrefabReserved.get());
    u.w.Frames(60);  // past the reserved copy's delayed scale
    const auto army = Army();
    ASSERT_FALSE(army.empty());
    EXPECT_EQ(train->currentArmyCount, static_cast<int>(army.size()));
    for (game::Stickman* s : army) {
        EXPECT_EQ(s->WornSwords(), 1);
        // The plain sword may be hidden either by an inactive object or by a disabled renderer;
        // only both being on would show it.
        EXPECT_FALSE(s->myNormalSword->activeInHierarchy() &&
                     s->myNormalSword->GetComponent<MeshRenderer>()->enabled());
    }
    // The template keeps the soldier's own scale, also when continue came before its delayed scale.
    EXPECT_EQ(u.shop().stickmanPrefabReserved->transform()->localScale(),
              u.shop().stickmanPrefab->transform()->localScale());

    u.Tap("Play");
    EXPECT_EQ(u.gm().gameState, GameState::InGame);
}

TEST(UpgradeScreen, PurchaseSurvivesARestartOfTheLevel) {
    UpgradeWorld u(6, 150);
    u.Load();
    u.Tap("Buy HELMET");
    // The stored numbers differ by item: after one purchase the helmet holds 0 where the sword
    // holds 1, though both labels read LEVEL 2. A stored 0 therefore means a helmet is worn.
    EXPECT_EQ(game::Prefs().GetInt("HelmetLevel"), 0);
    // The reload builds the screen and the template anew, so the values below must come from kept
    // data and not from the old objects.
    u.w.engine.scenes().ReloadActiveScene();
    u.w.Frames(2);
    ASSERT_EQ(u.gm().gameState, GameState::Upgrading);
    EXPECT_EQ(u.ui().helmetLevelText->text, "LEVEL 2");
    EXPECT_EQ(u.ui().helmetPriceText->text, "150");
    EXPECT_EQ(u.ui().playerAllMoney->text, "50");
    EXPECT_FALSE(u.ui().helmetArrow->activeSelf());  // 150 > 50
    EXPECT_EQ(u.shop().stickmanPrefabReserved->GetComponent<game::Stickman>()->WornHelmets(), 1);
}

}  // namespace
}  // namespace tt::scenarios
