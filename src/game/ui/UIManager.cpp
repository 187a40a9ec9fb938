/*
 * Switches the panels of a level scene and fills in their texts, driven from two sides:
 * GameManager events subscribed in Awake, and the OnClick handlers. InitUIManager puts the scene
 * into its menu state, and Update then polls for what no event here reports, such as a run started
 * outside the menu button. The handlers pass the work on to the shared managers and then redraw
 * from the managers' state, so the screen keeps no copy of money, levels or switch settings.
 * Panels, labels and managers may be missing, and the step that needs them is then skipped.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "game/ui/LevelItemManager.h"
#include "game/units/UpgradableStickman.h"
#include "game/units/UpgradeData.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace tt::game {

void UIManager::Awake() {
    // An instance that fails to claim the shared slot stops here and subscribes to nothing, so
    // each event is handled once.
    if (!SingleInstance<UIManager>::Claim(this, sharedInstance)) return;
    const Ref<UIManager> self(this);
    const uint64_t owner = id().Packed();
    // Wraps a parameterless method as an event handler. It captures a Ref and looks it up at call
    // time, so a call that comes after this component is gone does nothing.
    auto on = [self](void (UIManager::*fn)()) {
        return [self, fn] {
            if (UIManager* ui = self.get()) (ui->*fn)();
        };
    };
    GameManager::levelOpened.Subscribe(on(&UIManager::InitUIManager), owner);
    GameManager::upgradesOpened.Subscribe(on(&UIManager::ShowUpgradePanel), owner);
    GameManager::gemsCounted.Subscribe(
        [self](int gems) {
            if (UIManager* ui = self.get()) ui->UpdateGemCount(gems);
        },
        owner);
    GameManager::runWon.Subscribe(on(&UIManager::HideHud), owner);
    GameManager::winScreenDue.Subscribe(on(&UIManager::ShowWinScreen), owner);
    GameManager::loseScreenDue.Subscribe(on(&UIManager::ShowLoseScreen), owner);
}

void UIManager::OnDestroy() {
    // This must be the same packed id that Awake subscribed with, as it is the key by which the
    // handlers are removed.
    const uint64_t owner = id().Packed();
    GameManager::levelOpened.UnsubscribeOwner(owner);
    GameManager::upgradesOpened.UnsubscribeOwner(owner);
    GameManager::gemsCounted.UnsubscribeOwner(owner);
    GameManager::runWon.UnsubscribeOwner(owner);
    GameManager::winScreenDue.UnsubscribeOwner(owner);
    GameManager::loseScreenDue.UnsubscribeOwner(owner);
    SingleInstance<UIManager>::Release(this, sharedInstance);
}

void UIManager::Visit(FieldVisitor& v) {
    v("mainMenu", mainMenu);
    v("hud", hud);
    v("lose", lose);
    v("win", win);
    v("settings", settings);
    v("levelnum", levelnum);
    v("playerAllMoney", playerAllMoney);
    v("levelItemsParent", levelItemsParent);
    v("tutorialObjects", tutorialObjects);
    v("upgradePanel", upgradePanel);
    v("swordArrow", swordArrow);
    v("helmetArrow", helmetArrow);
    v("swordLevelText", swordLevelText);
    v("swordPriceText", swordPriceText);
    v("helmetLevelText", helmetLevelText);
    v("helmetPriceText", helmetPriceText);
    v("swordsImagesParent", swordsImagesParent);
    v("helmetsImagesParent", helmetsImagesParent);
    v("mouse", mouse);
    v("gemCount", gemCount);
    v("hudLevelText", hudLevelText);
    v("hudGemText", hudGemText);
    v("continueBtnTweener", continueBtnTweener);
}

void UIManager::Show(const Ref<GameObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}

// Runs on levelOpened. It resets the four main panels, rewrites the level and money texts, and
// redraws the progress row and the switches from current data; without GameData it shows level 1
// and no money.
void UIManager::InitUIManager() {
    Show(mainMenu, true);
    Show(hud, false);
    Show(lose, false);
    Show(win, false);
    const PlayerData* pd = GameData::sharedInstance ? &GameData::sharedInstance->playerDataInstance : nullptr;
    const int L = pd ? pd->fakeLevelNumber : 1;
    if (levelnum) levelnum->SetText("LEVEL " + std::to_string(L));
    if (hudLevelText) hudLevelText->SetText("LEVEL " + std::to_string(L));
    if (playerAllMoney) playerAllMoney->SetText(std::to_string(pd ? std::max(0, pd->money) : 0));
    if (levelItemsParent) {
        // Position of the level inside its block of ten, from 0 to 9. Level 23 gives 2, so the
        // dots read 21 to 30 and the third one is current. Adding 10 before the second remainder
        // keeps the result in range when L is below 1: L = 0 gives 9 rather than -1.
        const int p = ((L - 1) % 10 + 10) % 10;
        for (int i = 0; i < 10 && i < levelItemsParent->childCount(); ++i) {
            auto* item = levelItemsParent->GetChild(i)->gameObject()->GetComponent<LevelItemManager>();
            if (!item) continue;
            // The tenth dot carries the extra icon in every block, the fifth one only from level
            // 11 on. The current level counts as completed too, since the test is i <= p.
            item->InitItem(i == 9 || (i == 4 && L >= 11), L - p + i, i <= p, i == p);
        }
    }
    // A missing manager makes the condition false, so its switch is drawn as off.
    SwitchHapticStatusImage(HapticManager::sharedInstance && HapticManager::sharedInstance->isHapticOn);
    SwitchAudioStatusImage(AudioManager::sharedInstance && AudioManager::sharedInstance->GetAudioStatus());
    SwitchMusicStatusImage(AudioManager::sharedInstance && AudioManager::sharedInstance->GetMusicStatus());
    // Cleared first, so a level opened without the hand does not go on following the pointer from
    // an earlier one.
    followPointer_ = false;
    if (mouse) {
        mouseRect = mouse->GetComponent<RectTransform>();
        if (GameManager::sharedInstance && GameManager::sharedInstance->isShowHand) {
            mouse->SetActive(true);
            followPointer_ = true;
        }
    }
}

void UIManager::Update() {
    // The run can also start from a tap anywhere on the screen: the menu gives way to the HUD.
    if (mainMenu && mainMenu->activeSelf() && GameManager::sharedInstance) {
        // This is tested only while the menu is active, so hiding the menu also ends the check.
        GameState st = GameManager::sharedInstance->gameState;
        if (st == GameState::InGame || st == GameState::PlacingMultipliers) {
            Show(mainMenu, false);
            Show(hud, true);
        }
    }
    // The HUD gem number is polled every frame while the HUD is visible, unlike gemCount, which
    // changes only on the gemsCounted event.
    if (hudGemText && hud && hud->activeSelf() && GameManager::sharedInstance)
        hudGemText->SetText(std::to_string(GameManager::sharedInstance->GetGemsCollected()));
    if (!followPointer_) return;
    if (!mouseRect) {
        // The rect is gone or was never found, so following is turned off and later frames return
        // earlier.
        followPointer_ = false;
        return;
    }
    // Screen-space canvases place elements in screen pixels.
    mouseRect->gameObject()->transform()->SetPosition(Vec3(Input::mousePosition(), 0.f));
}

// Draws one switch from `on` without changing any setting. The status icon and the button are
// independent, so either may be absent; the state word is looked up under the button and is
// skipped with it.
void UIManager::SetSwitch(const Ref<Image>& status, const Ref<Image>& btn, bool on, const Sprite& onIcon,
                          const Sprite& offIcon) {
    if (status) status->sprite = on ? onIcon : offIcon;
    if (!btn) return;
    btn->sprite = on ? onBtn : offBtn;
    // A switch that carries a state word says it too, not only by its colour.
    if (Transform* word = btn->transform()->Find("State"))
        if (auto* text = word->gameObject()->GetComponent<Text>()) text->SetText(on ? "ON" : "OFF");
}

void UIManager::SwitchHapticStatusImage(bool on) {
    SetSwitch(hapticStatus, hapticBtn, on, hapticOn, hapticOff);
}
void UIManager::SwitchAudioStatusImage(bool on) {
    SetSwitch(audioStatus, audioBtn, on, audioOn, audioOff);
}
void UIManager::SwitchMusicStatusImage(bool on) {
    SetSwitch(musicStatus, musicBtn, on, musicOn, musicOff);
}

void UIManager::ShowHideTutorial(bool val) {
    for (auto& o : tutorialObjects) Show(o, val);
}

void UIManager::ShowShowcase(bool on) {
    if (UpgradeData* shop = UpgradeData::sharedInstance.get())
        if (shop->myStickman) shop->myStickman->gameObject()->SetActive(on);
}

// Opens the shop view: the showcase figure appears, the tutorial objects give way, and prices are
// refreshed last. OnClickContinueUpgradePanel undoes the first three steps.
void UIManager::ShowUpgradePanel() {
    Show(upgradePanel, true);
    ShowShowcase(true);
    ShowHideTutorial(false);
    UpdateUpgradePanelData();
}

namespace {

int Money() {
    // A damaged save may hold a debt; the screen never shows one.
    return GameData::sharedInstance ? std::max(0, GameData::sharedInstance->playerDataInstance.money) : 0;
}

/// Price in white with its arrow when affordable, in red without it otherwise.
void ShowPrice(const Ref<Text>& text, const Ref<GameObject>& arrow, int price, int money) {
    // Having exactly the price is enough: 100 coins can buy a step that costs 100.
    const bool affordable = money >= price;
    if (text) {
        text->SetText(std::to_string(price));
        text->color = affordable ? Color::White() : Color(1.f, 0.3f, 0.28f);
    }
    if (arrow) arrow->SetActive(affordable);
}

// An index outside the children matches none of them, so every picture is hidden.
void ShowOnlyChild(const Ref<Transform>& parent, int index) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(i == index);
}

}  // namespace

// Redraws the whole panel from the shop's current state; it runs on opening and after each
// successful purchase, because one purchase changes the money that both prices are compared with.
void UIManager::UpdateUpgradePanelData() {
    const int money = Money();
    if (playerAllMoney) playerAllMoney->SetText(std::to_string(money));
    UpgradeData* shop = UpgradeData::sharedInstance.get();
    if (!shop) return;
    ShowPrice(helmetPriceText, helmetArrow, shop->GetCurrentHelmetPrice(), money);
    // The helmet label is offset by 2 and the sword label by 1, because the helmet row starts a
    // step earlier, with no helmet. A helmet level index of -1 reads LEVEL 1, and 0 reads LEVEL 2.
    if (helmetLevelText)
        helmetLevelText->SetText("LEVEL " + std::to_string(shop->GetCurrentHelmetLevelIndex() + 2));
    if (helmetsImagesParent) {
        // Picture 0 stands for no helmet, so index -1 maps to 0 and helmet 0 to picture 1. An
        // index past the last picture falls back to picture 0 instead of hiding them all.
        const int k = shop->GetActualHelmetIndex() + 1;
        ShowOnlyChild(helmetsImagesParent, k < helmetsImagesParent->childCount() ? k : 0);
    }
    ShowPrice(swordPriceText, swordArrow, shop->GetCurrentSwordPrice(), money);
    if (swordLevelText)
        swordLevelText->SetText("LEVEL " + std::to_string(shop->GetCurrentSwordLevelIndex() + 1));
    ShowOnlyChild(swordsImagesParent, shop->GetActualSwordIndex());
}

void UIManager::UpdateGemCount(int val) {
    if (gemCount) gemCount->SetText(std::to_string(val));
}

void UIManager::HideHud() {
    Show(hud, false);
}

void UIManager::ShowWinScreen() {
    // The continue button starts hidden on the win screen and stays so until ShowContinueBtn is
    // called.
    Show(continueBtnTweener, false);
    Show(hud, false);
    Show(win, true);
}

void UIManager::ShowLoseScreen() {
    Show(hud, false);
    Show(lose, true);
}

void UIManager::ShowContinueBtn() {
    if (!continueBtnTweener) return;
    continueBtnTweener->SetActive(true);
    Transform* t = continueBtnTweener->transform();
    // Starts almost at nothing, so the button pops up to full size in 0.35 seconds; OutBack
    // overshoots slightly before it settles at 1.
    t->SetLocalScale(Vec3(0.01f));
    Tweens::Scale(*t, 1.f, 0.35f).SetEase(Ease::OutBack);
}

static void Click() {
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayClick();
}

// The panels switch at once, whatever the game state; the Startgame call is the part that depends
// on it.
void UIManager::OnClickStartGame() {
    Show(mainMenu, false);
    Show(hud, true);
    // The same tap may already have started the run through the tap surface.
    if (GameManager::IsIn(GameState::MainMenu)) GameManager::sharedInstance->Startgame();
}

void UIManager::OnClickSettings() {
    Click();
    Show(settings, true);
}

void UIManager::OnClickExitSettings() {
    Click();
    Show(settings, false);
}

void UIManager::OnClickRestart() {
    // A restart outside the Lose state adds an attempt; from the Lose state the count is left
    // alone here. It is raised before the reload because BossManager::Start reads the level's
    // attempts to set the difficulty.
    if (GameManager::sharedInstance && !GameManager::IsIn(GameState::Lose))
        GameData::IncrementLevelAttempts();
    Click();
    Engine::Get().scenes().ReloadActiveScene();
}

void UIManager::OnClickNextLevel() {
    Click();
    if (LevelManager::sharedInstance) LevelManager::sharedInstance->LoadLevel();
}

void UIManager::OnClickSwitchHapticStatus() {
    Click();
    if (!HapticManager::sharedInstance) return;
    HapticManager::sharedInstance->SwitchHapticStatus();
    // The picture is drawn from the manager's state after the toggle, not by inverting what was
    // shown.
    SwitchHapticStatusImage(HapticManager::sharedInstance->isHapticOn);
}

void UIManager::OnClickSwitchAudioStatus() {
    if (AudioManager::sharedInstance) {
        AudioManager::sharedInstance->SwitchAudioStatus();
        SwitchAudioStatusImage(AudioManager::sharedInstance->GetAudioStatus());
    }
    // The click comes after the toggle here, so PlayClick runs under the new audio setting.
    Click();
}

void UIManager::OnClickSwitchMusicStatus() {
    Click();
    if (!AudioManager::sharedInstance) return;
    AudioManager::sharedInstance->SwitchMusicStatus();
    SwitchMusicStatusImage(AudioManager::sharedInstance->GetMusicStatus());
}

void UIManager::OnClickUpgradeSword() {
    Click();
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
    // The panel is redrawn only when LevelUpSword returns true; otherwise nothing on it has to
    // change.
    if (UpgradeData::sharedInstance && UpgradeData::sharedInstance->LevelUpSword()) UpdateUpgradePanelData();
}

void UIManager::OnClickUpgradeHelmet() {
    Click();
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
    if (UpgradeData::sharedInstance && UpgradeData::sharedInstance->LevelUpHelmet()) UpdateUpgradePanelData();
}

// A coroutine that moves the number in a straight line: from 100 to 200 over one second, it shows
// 125 at 0.25 seconds. The label is tested again after every wait, since it may be destroyed
// between frames.
Routine UIManager::LerpScore(int toScore, Ref<Text> label, float duration) {
    if (!label) co_return;
    int from = 0;
    const std::string& shown = label->text;
    // Text that does not begin with a number leaves `from` at 0. The reference into the label is
    // used only before the first wait.
    std::from_chars(shown.data(), shown.data() + shown.size(), from);
    for (float t = 0.f; t < duration; t += Time::deltaTime) {
        if (!label) co_return;
        const float k = duration > 0.f ? t / duration : 1.f;
        label->SetText(std::to_string(static_cast<int>(std::lround(from + (toScore - from) * k))));
        co_await NextFrame();
    }
    if (!label) co_return;
    // The loop ends before the fraction reaches 1, so the exact target is written here. With a
    // duration of zero or less the loop is skipped and the label jumps straight to it.
    label->SetText(std::to_string(toScore));
    co_await Seconds(0.3f);
    co_await Seconds(0.05f);
    if (label) label->transform()->SetLocalScale(Vec3(1));
}

void UIManager::OnClickContinueUpgradePanel() {
    Show(upgradePanel, false);
    ShowShowcase(false);
    ShowHideTutorial(true);
    if (GameManager::sharedInstance) GameManager::sharedInstance->StartFromUpgradeScreen();
}

}  // namespace tt::game
