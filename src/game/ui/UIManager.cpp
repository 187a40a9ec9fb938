#include "game/ui/UIManager.h"

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "game/ui/LevelItemManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace tt::game {

void UIManager::Awake() {
    if (!SingleInstance<UIManager>::Claim(this, sharedInstance)) return;
    const Ref<UIManager> self(this);
    const uint64_t owner = id().Packed();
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
    v("mouse", mouse);
    v("gemCount", gemCount);
    v("hudLevelText", hudLevelText);
    v("continueBtnTweener", continueBtnTweener);
}

void UIManager::Show(const Ref<GameObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}

void UIManager::InitUIManager() {
    Show(mainMenu, true);
    Show(hud, false);
    Show(lose, false);
    Show(win, false);
    const PlayerData* pd = GameData::sharedInstance ? &GameData::sharedInstance->playerDataInstance : nullptr;
    const int L = pd ? pd->fakeLevelNumber : 1;
    if (levelnum) levelnum->SetText("LEVEL " + std::to_string(L));
    if (hudLevelText) hudLevelText->SetText("LEVEL " + std::to_string(L));
    if (playerAllMoney) playerAllMoney->SetText(std::to_string(pd ? pd->money : 0));
    if (levelItemsParent) {
        const int p = ((L - 1) % 10 + 10) % 10;
        for (int i = 0; i < 10 && i < levelItemsParent->childCount(); ++i) {
            auto* item = levelItemsParent->GetChild(i)->gameObject()->GetComponent<LevelItemManager>();
            if (!item) continue;
            item->InitItem(i == 9 || (i == 4 && L >= 11), L - p + i, i <= p, i == p);
        }
    }
    SwitchHapticStatusImage(HapticManager::sharedInstance && HapticManager::sharedInstance->isHapticOn);
    SwitchAudioStatusImage(AudioManager::sharedInstance && AudioManager::sharedInstance->GetAudioStatus());
    SwitchMusicStatusImage(AudioManager::sharedInstance && AudioManager::sharedInstance->GetMusicStatus());
    followPointer_ = false;
    if (mouse && GameManager::sharedInstance && GameManager::sharedInstance->isShowHand) {
        mouse->SetActive(true);
        followPointer_ = true;
    }
}

void UIManager::Update() {
    // The run can also start from a tap anywhere on the screen: the menu gives way to the HUD.
    if (mainMenu && mainMenu->activeSelf() && GameManager::sharedInstance) {
        GameState st = GameManager::sharedInstance->gameState;
        if (st == GameState::InGame || st == GameState::PlacingMultipliers) {
            Show(mainMenu, false);
            Show(hud, true);
        }
    }
    if (!followPointer_) return;
    if (!mouse) {
        followPointer_ = false;
        return;
    }
    // Screen-space canvases place elements in screen pixels.
    mouse->transform()->SetPosition(Vec3(Input::mousePosition(), 0.f));
}

void UIManager::SetSwitch(const Ref<Image>& status, const Ref<Image>& btn, bool on, const Sprite& onIcon,
                          const Sprite& offIcon) {
    if (status) status->sprite = on ? onIcon : offIcon;
    if (btn) btn->sprite = on ? onBtn : offBtn;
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

void UIManager::ShowUpgradePanel() {
    Show(upgradePanel, true);
    ShowHideTutorial(false);
    if (playerAllMoney && GameData::sharedInstance)
        playerAllMoney->SetText(std::to_string(GameData::sharedInstance->playerDataInstance.money));
}

void UIManager::UpdateGemCount(int val) {
    if (gemCount) gemCount->SetText(std::to_string(val));
}

void UIManager::HideHud() {
    Show(hud, false);
}

void UIManager::ShowWinScreen() {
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
    t->SetLocalScale(Vec3(0.01f));
    Tweens::Scale(*t, 1.f, 0.35f).SetEase(Ease::OutBack);
}

static void Click() {
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayClick();
}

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
    SwitchHapticStatusImage(HapticManager::sharedInstance->isHapticOn);
}

void UIManager::OnClickSwitchAudioStatus() {
    if (AudioManager::sharedInstance) {
        AudioManager::sharedInstance->SwitchAudioStatus();
        SwitchAudioStatusImage(AudioManager::sharedInstance->GetAudioStatus());
    }
    Click();
}

void UIManager::OnClickSwitchMusicStatus() {
    Click();
    if (!AudioManager::sharedInstance) return;
    AudioManager::sharedInstance->SwitchMusicStatus();
    SwitchMusicStatusImage(AudioManager::sharedInstance->GetMusicStatus());
}

void UIManager::OnClickContinueUpgradePanel() {
    Show(upgradePanel, false);
    ShowHideTutorial(true);
    if (GameManager::sharedInstance) GameManager::sharedInstance->StartFromUpgradeScreen();
}

}  // namespace tt::game
