// The level's panels: the level row, the upgrade panel's figures, restarting, the settings
// switches and their click.

#include <gtest/gtest.h>

#include "game/content/GearTemplates.h"
#include "game/content/LevelUi.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "game/ui/LevelItemManager.h"
#include "game/ui/UIManager.h"
#include "game/units/UpgradeData.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/input/Input.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/ui/Outline.h"

namespace tt::game::testing {
namespace {

// A booted player at `level` with the boot managers (sound with a click clip, vibration) and a
// level scene "L" of the panels, a shop and a game manager, loaded.
struct PanelWorld : FlowWorld {
    // Brings up sound, player data, boot managers and finally the scene, in that order, so that
    // each step finds what the earlier ones made. By default the player has 50 money, which is
    // less than the upgrade price of 100.
    explicit PanelWorld(int level, int money = 50, bool showHand = false)
        : FlowWorld("panels"),
          audio(std::make_unique<SilentAudioBackend>(), ClipLibrary::DefaultFolder(), AudioClock::Scaled) {
        // Done before MakeBootManagers creates the audio source, so the source starts life with an
        // audio system attached to the engine.
        audio.Attach(engine);
        gd = Boot(3, 1, 1);
        Frames(1);
        // Level and money are set before "L" is loaded, because the panels built by that load are
        // expected to show them.
        gd->playerDataInstance.fakeLevelNumber = level;
        gd->playerDataInstance.money = money;
        MakeBootManagers();
        // Registered as a builder rather than built on the spot, so a restart or a second LoadNow
        // can make the scene again. The flag is captured by value because the builder is called
        // after this constructor has returned.
        Engine::Get().scenes().RegisterScene("L", [showHand] {
            BuildGearShop(GameObject::Create("Camera")->transform());
            BuildLevelUi();
            GameObject::Create("GameManager")->AddComponent<GameManager>()->isShowHand = showHand;
        });
        Engine::Get().scenes().LoadNow("L");
        Frames(1);
    }
    // Also called a second time by the settings test after it destroys the first managers, so it
    // points src and am at the new objects.
    void MakeBootManagers() {
        GameObject* go = GameObject::Create("AudioManager");
        src = go->AddComponent<AudioSource>();
        // Keeps the source quiet on creation; the settings test reads its one-shot count to tell
        // whether a click was played.
        src->playOnAwake = false;
        am = go->AddComponent<AudioManager>();
        am->sfxAudioSrc = src;
        // The clip is made in memory from 100 equal samples, so the click needs no sound file.
        am->clickSfx.clip = std::make_shared<AudioClip>("click", 100, std::vector<int16_t>(100, 100));
        GameObject::Create("HapticManager")->AddComponent<HapticManager>();
    }
    // Looks the instance up on each call. A reference kept from before a scene reload belongs to
    // the old panels, so call this again after one.
    UIManager& ui() const { return *UIManager::sharedInstance; }
    // Counts dots from 0. Neither the child nor its component is checked for null, so the scene
    // must be loaded and i must be a valid child index.
    LevelItemManager& Dot(int i) const {
        return *ui().levelItemsParent->GetChild(i)->gameObject()->GetComponent<LevelItemManager>();
    }

    // A member, so it is destroyed before the FlowWorld base whose engine it was attached to.
    AudioSystem audio;
    GameData* gd = nullptr;
    // This and am are borrowed from scene objects: they dangle once those are destroyed, until
    // MakeBootManagers sets them again.
    AudioSource* src = nullptr;
    AudioManager* am = nullptr;
};

TEST(UIManager, LevelRowShowsTheGroupOfTenWithBossAndBonusIcons) {
    struct Case {
        int level;
        int first;        // number on the first dot
        int current;      // dot being played (0-based); dots up to it are completed
        bool fifthExtra;  // the bonus icon on the fifth dot
    };
    // Level 23 falls in the group 21 to 30, so its first dot reads 21 and the dot being played is
    // number 2 counted from 0. Level 5 has no bonus icon on the fifth dot, while the groups from
    // 11 and 21 do.
    const Case cases[] = {
        {1, 1, 0, false}, {5, 1, 4, false}, {10, 1, 9, false}, {11, 11, 0, true}, {23, 21, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PanelWorld w(c.level);
        EXPECT_EQ(w.ui().levelnum->text, "LEVEL " + std::to_string(c.level));
        for (int i = 0; i < 10; ++i) {
            LevelItemManager& dot = w.Dot(i);
            EXPECT_EQ(dot.myNumber->text, std::to_string(c.first + i));
            // The dot being played already counts as completed, hence <= here and == for the
            // outline.
            EXPECT_EQ(dot.isCompleted, i <= c.current) << i;
            EXPECT_EQ(dot.onImage->activeSelf(), i <= c.current) << i;
            EXPECT_EQ(dot.isCurrentlyPlayed, i == c.current) << i;
            EXPECT_EQ(dot.myOutline->enabled(), i == c.current) << i;
            // The tenth dot carries an icon in each group. An icon hides the number object, though
            // its text is still filled in, as the check above shows.
            const bool extra = i == 9 || (i == 4 && c.fifthExtra);
            EXPECT_EQ(dot.extraIcon->activeSelf(), extra) << i;
            EXPECT_EQ(dot.myNumber->gameObject()->activeSelf(), !extra) << i;
        }
    }
}

TEST(UIManager, UpgradePanelPricesAreWhiteWithAnArrowOnlyWhenAffordable) {
    struct Case {
        int money;
        bool affordable;
    };
    // The price is 100, so these two amounts sit exactly on the limit and one below it.
    for (const Case c : {Case{100, true}, Case{99, false}}) {
        SCOPED_TRACE(c.money);
        PanelWorld w(5, c.money);
        // Level 5 opens on the upgrade panel, unlike the lower levels in the other tests, which
        // open on the main menu.
        ASSERT_EQ(GameManager::sharedInstance->gameState, GameState::Upgrading);
        UIManager& ui = w.ui();
        EXPECT_TRUE(ui.upgradePanel->activeSelf());
        EXPECT_EQ(ui.swordPriceText->text, "100");
        EXPECT_EQ(ui.swordPriceText->color == Color::White(), c.affordable);
        EXPECT_EQ(ui.swordArrow->activeSelf(), c.affordable);
        EXPECT_EQ(ui.helmetArrow->activeSelf(), c.affordable);
        EXPECT_EQ(ui.swordLevelText->text, "LEVEL 1");
        EXPECT_EQ(ui.helmetLevelText->text, "LEVEL 1");
        EXPECT_TRUE(ui.swordsImagesParent->GetChild(0)->gameObject()->activeSelf());
        EXPECT_TRUE(ui.helmetsImagesParent->GetChild(0)->gameObject()->activeSelf());  // no helmet yet
        // With 100 the purchase leaves 0 and moves the helmet to level 2. With 99 the same click
        // must change nothing: not the level, the picture or the money.
        ui.OnClickUpgradeHelmet();
        EXPECT_EQ(ui.helmetLevelText->text, c.affordable ? "LEVEL 2" : "LEVEL 1");
        EXPECT_EQ(ui.helmetsImagesParent->GetChild(1)->gameObject()->activeSelf(), c.affordable);
        EXPECT_EQ(ui.playerAllMoney->text, std::to_string(c.affordable ? 0 : 99));
        // The hints wait behind the panel and appear only once it is closed, which is also when
        // the state moves on to MainMenu.
        for (auto& hint : ui.tutorialObjects) EXPECT_FALSE(hint->activeSelf());
        ui.OnClickContinueUpgradePanel();
        EXPECT_FALSE(ui.upgradePanel->activeSelf());
        for (auto& hint : ui.tutorialObjects) EXPECT_TRUE(hint->activeSelf());
        EXPECT_EQ(GameManager::sharedInstance->gameState, GameState::MainMenu);
    }
}

TEST(UIManager, RestartCountsAnAttemptUnlessTheLossAlreadyDid) {
    struct Case {
        GameState state;
        int attemptsAfter;
    };
    // The state is written straight into the field, so no real loss has been counted: 1 is the
    // starting figure, and a restart from Lose leaves it there while the other two states raise it
    // to 2.
    for (const Case c :
         {Case{GameState::InGame, 2}, Case{GameState::Lose, 1}, Case{GameState::MainMenu, 2}}) {
        SCOPED_TRACE(ToString(c.state));
        PanelWorld w(2);
        GameManager::sharedInstance->gameState = c.state;
        w.ui().OnClickRestart();
        // Gives the reload a frame. The game manager is then looked up afresh, since the old one
        // went with its scene.
        w.Frames(1);
        EXPECT_EQ(GameData::GetCurrentLevelAttempts(), c.attemptsAfter);
        // The scene came back: a fresh game manager in its first state.
        EXPECT_EQ(GameManager::sharedInstance->gameState, GameState::MainMenu);
    }
}

TEST(UIManager, SettingsSwitchesTakeEffectAndSurviveARestart) {
    PanelWorld w(1);
    UIManager& ui = w.ui();
    EXPECT_FALSE(HapticManager::sharedInstance->isHapticOn);  // off on a fresh install
    EXPECT_TRUE(w.am->GetAudioStatus());
    // Only differences from this count are compared, so sounds played earlier do not matter.
    const int clicksBefore = w.src->oneShotCount();
    ui.OnClickSwitchAudioStatus();  // off: no click heard
    EXPECT_EQ(w.src->oneShotCount(), clicksBefore);
    // Together with the haptic switch below, this leaves each setting opposite to its fresh value,
    // so what is read after the restart cannot be mistaken for a default.
    ui.OnClickSwitchMusicStatus();
    ui.OnClickSwitchHapticStatus();
    EXPECT_FALSE(w.am->GetAudioStatus());
    EXPECT_FALSE(w.am->GetMusicStatus());
    EXPECT_TRUE(HapticManager::sharedInstance->isHapticOn);
    // Off again while a continuous vibration runs: it stops at once.
    HapticManager::sharedInstance->SwitchContinousVacuumHaptic(true);
    ui.OnClickSwitchHapticStatus();
    // Looks at the last haptics call in the log, so the stop must come after whatever the
    // vibration itself sent.
    EXPECT_EQ(w.sdk.log.CallsOf("haptics").back()["call"], "stopContinuous");
    EXPECT_FALSE(HapticManager::sharedInstance->isContinousHapticOn);
    // The third flip, off to on to off to on: "on" is the value that has to survive the restart.
    ui.OnClickSwitchHapticStatus();
    EXPECT_EQ(ui.audioStatus->sprite, ui.audioOff);
    EXPECT_EQ(ui.audioBtn->sprite, ui.offBtn);
    EXPECT_EQ(ui.hapticBtn->sprite, ui.onBtn);

    // A new app start: the preference file is read again and the boot managers are made anew.
    Destroy(w.am->gameObject());
    Destroy(HapticManager::sharedInstance->gameObject());
    w.Frames(1);
    // The services come back before the managers are made, so the new managers start from the
    // preferences as read from the file.
    w.ResetServices();
    w.MakeBootManagers();
    // From here on the panels are reached through w.ui(), because the local ui refers to the scene
    // being replaced.
    Engine::Get().scenes().LoadNow("L");
    w.Frames(1);
    EXPECT_FALSE(w.am->GetAudioStatus());
    EXPECT_FALSE(w.am->GetMusicStatus());
    EXPECT_TRUE(HapticManager::sharedInstance->isHapticOn);
    EXPECT_EQ(w.ui().audioStatus->sprite, w.ui().audioOff);
    EXPECT_EQ(w.ui().musicStatus->sprite, w.ui().musicOff);
    EXPECT_EQ(w.ui().hapticStatus->sprite, w.ui().hapticOn);

    // MakeBootManagers made a new source, so the count is taken again instead of reusing
    // clicksBefore.
    const int clicks = w.src->oneShotCount();
    w.ui().OnClickSwitchAudioStatus();  // on again: this click is heard
    EXPECT_EQ(w.src->oneShotCount(), clicks + 1);
}

TEST(UIManager, TheRunStartSwapsTheMenuForTheHudAndTheHeaderShrinksAway) {
    PanelWorld w(3);
    UIManager& ui = w.ui();
    Transform* header = ui.levelnum->transform()->parent();
    // A Ref tests false once its object is destroyed, whereas the plain header pointer would be
    // left dangling.
    Ref<GameObject> headerObject(header->gameObject());
    ui.OnClickStartGame();
    EXPECT_EQ(GameManager::sharedInstance->gameState, GameState::InGame);
    EXPECT_FALSE(ui.mainMenu->activeSelf());
    EXPECT_TRUE(ui.hud->activeSelf());
    EXPECT_EQ(ui.hudLevelText->text, "LEVEL 3");
    GameManager::sharedInstance->CollectGem();
    w.Frames(1);
    EXPECT_EQ(ui.hudGemText->text, "1");
    w.Frames(12);  // 0.2 s: scaled to nothing over 0.1 s, then removed
    EXPECT_FALSE(headerObject);
}

TEST(UIManager, OnAPlacementLevelTheHeaderStaysUntilThePlacementEndsTheRunStarts) {
    PanelWorld w(3);
    UIManager& ui = w.ui();
    GameManager& gm = *GameManager::sharedInstance;
    // Changed after the load but before the start click, which picks the next state from it:
    // PlacingMultipliers here, InGame in the test above.
    gm.gameMode = GameMode::MULTIPLIER_PLACEMENT;
    Transform* header = ui.levelnum->transform()->parent();
    Ref<GameObject> headerObject(header->gameObject());
    ui.OnClickStartGame();
    ASSERT_EQ(gm.gameState, GameState::PlacingMultipliers);
    // 240 frames at 60 a second stop one second short of the placement's end, so the header must
    // still be at full scale.
    w.Frames(240);  // 4 s of placing gates: the player still sees which level this is
    ASSERT_TRUE(headerObject);
    EXPECT_TRUE(header->gameObject()->activeInHierarchy());
    EXPECT_EQ(header->localScale(), Vec3(1));
    // 330 frames in total, or 5.5 s, which leaves half a second after the wait for the header to
    // shrink and be removed.
    w.Frames(90);  // the placement wait ends at 5 s, then the header shrinks away
    EXPECT_EQ(gm.gameState, GameState::InGame);
    EXPECT_FALSE(headerObject);
}

TEST(UIManager, TheHandFollowsThePointerOnlyWhenTheLevelAsksForIt) {
    for (bool showHand : {false, true}) {
        SCOPED_TRACE(showHand);
        PanelWorld w(1, 50, showHand);
        GameObject* hand = w.ui().mouse.get();
        EXPECT_EQ(hand->activeSelf(), showHand);
        const Vec3 before = hand->transform()->position();
        InputEvent move;
        move.type = InputEventType::PointerMove;
        move.position = {123, 456};
        Input::Push(move);
        // Makes the queued event current before the next frame runs, so that the hand can see the
        // new pointer position in it.
        Input::BeginFrame();
        w.Frames(1);
        if (showHand) {
            // The pointer position is used as it is, without conversion to another scale, and z
            // becomes 0.
            EXPECT_EQ(hand->transform()->position(), Vec3(123, 456, 0));
        } else {
            EXPECT_EQ(hand->transform()->position(), before);
        }
        // Input is shared state that outlives this PanelWorld; without the reset, the moved
        // pointer would carry over into the next pass.
        Input::Reset();
    }
}

TEST(UIManager, LerpScoreCountsTheLabelUpThenSettlesItsScale) {
    PanelWorld w(1);
    Text* label = w.ui().gemCount.get();
    // The count starts from the number already in the label, so it runs from 10 to 70.
    label->SetText("10");
    // A scale other than 1, so that the later settling back to 1 can be observed.
    label->transform()->SetLocalScale(Vec3(1.4f));
    StartRoutine(w.ui(), w.ui().LerpScore(70, label, 1.f));
    w.Frames(30);  // half way
    // After 30 of 60 frames the value is about 10 + 60 / 2 = 40. Each frame adds one point, so the
    // limits allow two frames either way.
    const int mid = std::stoi(label->text);
    EXPECT_GE(mid, 38);
    EXPECT_LE(mid, 42);
    // 61 frames in total, just past the full second, so the final value is in place but the scale
    // is not yet touched.
    w.Frames(31);
    EXPECT_EQ(label->text, "70");
    EXPECT_EQ(label->transform()->localScale(), Vec3(1.4f));  // the scale waits 0.35 s more
    // 22 frames are about 0.37 s, slightly more than the 0.35 s wait.
    w.Frames(22);
    EXPECT_EQ(label->transform()->localScale(), Vec3(1));
}

}  // namespace
}  // namespace tt::game::testing
