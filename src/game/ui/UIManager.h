#pragma once
// The screen panels of a level scene and their button handlers.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tt::game {

class UIManager : public Component {
    TT_COMPONENT(UIManager)
public:
    static inline Ref<UIManager> sharedInstance;

    Ref<GameObject> mainMenu, hud, lose, win, settings;
    Ref<Text> levelnum;
    Ref<Text> playerAllMoney;
    Ref<Transform> levelItemsParent;
    std::vector<Ref<GameObject>> tutorialObjects;
    Ref<GameObject> upgradePanel;
    Ref<GameObject> mouse;
    Ref<Image> hapticStatus, hapticBtn, audioStatus, audioBtn, musicStatus, musicBtn;
    Sprite onBtn, offBtn;  // switch backgrounds
    Sprite hapticOn, hapticOff, audioOn, audioOff, musicOn, musicOff;
    Ref<Text> gemCount;
    /// The level number on the heads-up display during the run.
    Ref<Text> hudLevelText;
    Ref<GameObject> continueBtnTweener;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void InitUIManager();
    void ShowUpgradePanel();
    void UpdateGemCount(int val);
    void HideHud();
    void ShowWinScreen();
    void ShowLoseScreen();
    void ShowContinueBtn();

    void OnClickStartGame();
    void OnClickSettings();
    void OnClickExitSettings();
    void OnClickRestart();
    void OnClickNextLevel();
    void OnClickSwitchHapticStatus();
    void OnClickSwitchAudioStatus();
    void OnClickSwitchMusicStatus();
    void OnClickContinueUpgradePanel();

    void SwitchHapticStatusImage(bool on);
    void SwitchAudioStatusImage(bool on);
    void SwitchMusicStatusImage(bool on);
    void ShowHideTutorial(bool val);

    void Visit(FieldVisitor& v) override;

private:
    static void Show(const Ref<GameObject>& panel, bool on);
    void SetSwitch(const Ref<Image>& status, const Ref<Image>& btn, bool on, const Sprite& onIcon,
                   const Sprite& offIcon);
    bool followPointer_ = false;
};

}  // namespace tt::game
