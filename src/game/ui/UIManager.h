#pragma once
// The screen panels of a level scene and their button handlers.

#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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
    /// Shown when the next step is affordable, beside the price.
    Ref<GameObject> swordArrow, helmetArrow;
    Ref<Text> swordLevelText, swordPriceText, helmetLevelText, helmetPriceText;
    /// One picture a gear step: swords from the plain one, helmets from none.
    Ref<Transform> swordsImagesParent, helmetsImagesParent;
    Ref<GameObject> mouse;
    Ref<Image> hapticStatus, hapticBtn, audioStatus, audioBtn, musicStatus, musicBtn;
    Sprite onBtn, offBtn;  // switch backgrounds
    Sprite hapticOn, hapticOff, audioOn, audioOff, musicOn, musicOff;
    Ref<Text> gemCount;
    /// The level number on the heads-up display during the run.
    Ref<Text> hudLevelText;
    /// Gems picked up on the track so far, on the heads-up display.
    Ref<Text> hudGemText;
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
    void OnClickUpgradeSword();
    void OnClickUpgradeHelmet();
    void OnClickContinueUpgradePanel();

    /// Counts `label` up from the number it shows to `toScore` over `duration` seconds.
    Routine LerpScore(int toScore, Ref<Text> label, float duration);

    void SwitchHapticStatusImage(bool on);
    void SwitchAudioStatusImage(bool on);
    void SwitchMusicStatusImage(bool on);
    void ShowHideTutorial(bool val);
    void UpdateUpgradePanelData();

    void Visit(FieldVisitor& v) override;

private:
    static void Show(const Ref<GameObject>& panel, bool on);
    void SetSwitch(const Ref<Image>& status, const Ref<Image>& btn, bool on, const Sprite& onIcon,
                   const Sprite& offIcon);
    void ShowShowcase(bool on);
    Ref<RectTransform> mouseRect;
    bool followPointer_ = false;
};

}  // namespace tt::game
