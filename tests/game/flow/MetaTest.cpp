// Cohort set-up, sound and vibration throttles, and the splash loading bar.

#include <algorithm>

#include "FlowFixture.h"
#include "game/flow/SplashManager.h"
#include "game/meta/ABTestDebug.h"
#include "game/meta/ABTestsManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/ui/Image.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

// Checks the cohort draw, the sound and vibration limits and the splash bar through what each
// leaves behind: preferences, captured log lines, play counters and logged SDK calls. The cohort
// tests revolve around two stored values, the player's cohort and a per-version marker saying that
// the reset has been done. The audio tests share AudioWorld, which adds a silent audio system to
// the usual world. Time passes only through Frames, so windows are tested by counting frames on
// either side of the limit.
TEST(ABTests, CohortIsClearedOncePerVersionAndDrawnFromTheList) {
    FlowWorld w("cohort");
    (void)Prefs().SetString("PlayerCohort", "Control");
    auto* ab = GameObject::Create("ab")->AddComponent<ABTestsManager>();
    // "Control" is stored but not listed, so if it survived set-up, the old value was neither
    // cleared nor redrawn.
    ab->Cohorts = {"ab_end_jump", "BreakableCrates"};
    {
        LogCapture log;
        // Setting up the publisher is what starts the cohort set-up here; the test doesn't call
        // setUp itself until later.
        services::Services::publisher().SetUp();
        EXPECT_TRUE(log.Contains("Application version:" + ABTestsManager::ApplicationVersion()));
        EXPECT_TRUE(log.Contains("Reseting Cohort"));
    }
    std::string drawn = Prefs().GetString("PlayerCohort");
    EXPECT_TRUE(drawn == "ab_end_jump" || drawn == "BreakableCrates") << drawn;
    // The marker is 0 once a version has had its reset. Reading with a default of 1 tells that
    // apart from a marker that was never written.
    EXPECT_EQ(Prefs().GetInt("ResetCohort" + ABTestsManager::ApplicationVersion(), 1), 0);
    EXPECT_EQ(ab->currentCohort, drawn);
    // Next launch of the same version keeps it; a stored name outside the list is redrawn.
    LogCapture log;
    ab->setUp();
    EXPECT_FALSE(log.Contains("Reseting Cohort"));
    EXPECT_EQ(Prefs().GetString("PlayerCohort"), drawn);
    (void)Prefs().SetString("PlayerCohort", "Control");
    // A stored name missing from Cohorts reads as no cohort. That makes the next setUp draw again,
    // even though this version's reset is already used up.
    EXPECT_EQ(ab->GetPlayerCohort(), "");
    ab->setUp();
    EXPECT_NE(Prefs().GetString("PlayerCohort"), "Control");
}

TEST(ABTests, ANewVersionClearsTheCohortOnceAndDrawsAgain) {
    FlowWorld w("version");
    auto* ab = GameObject::Create("ab")->AddComponent<ABTestsManager>();
    // Here "Control" is listed, so it is a valid stored cohort and a launch without a reset must
    // leave it alone.
    ab->Cohorts = {"Control", "ab_end_jump", "BreakableCrates"};
    struct Step {
        const char* version;
        // The last step goes back to 1.0 and expects no reset. Markers are kept per version;
        // comparing only with the last version run would clear the cohort again.
        bool resets;
    } steps[] = {{"1.0", true}, {"1.0", false}, {"1.1", true}, {"1.1", false}, {"1.0", false}};
    for (auto& step : steps) {
        ABTestsManager::versionOverride = step.version;
        (void)Prefs().SetString("PlayerCohort", "Control");
        LogCapture log;
        ab->setUp();
        EXPECT_EQ(log.Contains("Reseting Cohort"), step.resets) << step.version;
        EXPECT_EQ(Prefs().GetInt(std::string("ResetCohort") + step.version, 1), 0);
        // After a reset the stored "Control" is gone and a new cohort is drawn; otherwise it stays.
        if (!step.resets) {
            EXPECT_EQ(Prefs().GetString("PlayerCohort"), "Control");
        }
        // After a reset the draw may pick "Control" again, so all that can be required is that
        // some cohort is stored.
        EXPECT_FALSE(Prefs().GetString("PlayerCohort").empty());
    }
    // The override is static, so leaving it set would change the version seen by later tests.
    ABTestsManager::versionOverride.clear();
}

// "Control" isn't in the list, so what gets logged is a blank line and not the stored name. The
// log is captured before the first frame, because that is when the component writes it.
TEST(ABTests, DebugLogsTheCohortTheSdkReportsAtStart) {
    struct Case {
        const char* stored;
        const char* logged;
    } cases[] = {{"BreakableCrates", "BreakableCrates"}, {"Control", ""}, {"", ""}};
    for (auto& c : cases) {
        FlowWorld w("abdebug");
        auto* ab = GameObject::Create("ab")->AddComponent<ABTestsManager>();
        ab->Cohorts = {"ab_end_jump", "BreakableCrates"};
        (void)Prefs().SetString("PlayerCohort", c.stored);
        GameObject::Create("debug")->AddComponent<ABTestDebug>();
        LogCapture log;
        w.Frames(1);
        auto texts = log.texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(c.logged)), 1) << c.stored;
    }
}

// Names without a group of their own fall back to Control.
TEST(ABTests, GroupFollowsTheCohortName) {
    struct Case {
        const char* cohort;
        PlayerABGroup group;
    } cases[] = {{"Control", PlayerABGroup::Control},
                 {"ab_end_jump", PlayerABGroup::ab_end_jump},
                 {"BreakableCrates", PlayerABGroup::BreakableCrates},
                 {"Other", PlayerABGroup::Control},
                 {"", PlayerABGroup::Control}};
    for (auto& c : cases) EXPECT_EQ(GameData::GroupForCohort(c.cohort), c.group) << c.cohort;
}

namespace {

struct AudioWorld : FlowWorld {
    AudioWorld()
        : FlowWorld("audio"),
          audio(std::make_unique<SilentAudioBackend>(), ClipLibrary::DefaultFolder(), AudioClock::Scaled) {
        // Ties playback to the engine, so that Frames moves sounds forward.
        audio.Attach(engine);
        GameObject* go = GameObject::Create("AudioManager");
        src = go->AddComponent<AudioSource>();
        src->playOnAwake = false;
        am = go->AddComponent<AudioManager>();
        // The manager plays through the same source the test holds, which is why oneShotCount on
        // src shows what really got through.
        am->sfxAudioSrc = src;
        clip = std::make_shared<AudioClip>("beep", 1000, std::vector<int16_t>(1000, 100));  // 1 s
    }
    // As a member of the derived struct it is destroyed before the FlowWorld base, so it goes away
    // while the engine it is attached to still exists.
    AudioSystem audio;
    AudioSource* src;
    AudioManager* am;
    ClipRef clip;
};

}  // namespace

TEST(AudioManager, OverlapIsCappedAndCopiesPlayQuieter) {
    AudioWorld w;
    w.am->clickSfx.clip = w.clip;
    // Eight requests against a limit of seven: the last one reaches neither the counter nor the
    // source.
    for (int i = 0; i < 8; ++i) w.am->PlayClick();
    EXPECT_EQ(w.am->clickSfx.simultaneousPlayCount, 7);
    EXPECT_EQ(w.src->oneShotCount(), 7);
    // A copy counts as playing for 0.7 of the clip.
    w.Frames(40);
    EXPECT_EQ(w.am->clickSfx.simultaneousPlayCount, 7);
    // 0.7 of a 1 s clip is 42 frames. At 40 all seven copies still count, at 45 none do, and the
    // next click starts again from one.
    w.Frames(5);
    EXPECT_EQ(w.am->clickSfx.simultaneousPlayCount, 0);
    w.am->PlayClick();
    EXPECT_EQ(w.am->clickSfx.simultaneousPlayCount, 1);
}

TEST(AudioManager, MoveNeverOverlapsAndMissingSoundsSaySo) {
    AudioWorld w;
    w.am->moveSfx.clip = w.clip;
    w.am->PlayMove();
    w.am->PlayMove();
    EXPECT_EQ(w.am->moveSfx.simultaneousPlayCount, 1);
    LogCapture log;
    w.am->PlayWin();
    w.am->PlayWallBreak();
    w.am->PlayMileStoneSound(0);
    // The missing win and milestone sounds each log a line; the missing wall-break sound is
    // skipped silently.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"INSERT WIN SFX!", "INSERT MILESTONE SFX!"}));
}

TEST(AudioManager, MilestoneIndexRules) {
    AudioWorld w;
    for (int i = 0; i < 4; ++i) w.am->mileStoneSfx.push_back({w.clip, 0});
    w.am->clap.clip = w.clip;
    // The fourth sound also plays the clap. Index 4 lies past the four entries and plays the first
    // sound, without a clap.
    w.am->PlayMileStoneSound(3);
    EXPECT_EQ(w.am->clap.simultaneousPlayCount, 1);
    EXPECT_EQ(w.am->mileStoneSfx[3].simultaneousPlayCount, 1);
    w.am->PlayMileStoneSound(4);
    EXPECT_EQ(w.am->mileStoneSfx[0].simultaneousPlayCount, 1);
    EXPECT_EQ(w.am->clap.simultaneousPlayCount, 1);
    w.am->PlayMileStoneSound(-1);
    w.am->PlayMileStoneSound(-7);  // below -1 reads as the first sound, never past the list
    // Sound 0 stood at 1 before these two calls. Only -7 adds to it; -1 is a separate case that
    // leaves it alone.
    EXPECT_EQ(w.am->mileStoneSfx[0].simultaneousPlayCount, 2);
}

TEST(HapticManager, LightAndMediumAreThrottledHeavyIsNot) {
    FlowWorld w("haptic");
    (void)Prefs().SetInt("HAPTIC_STATUS", 1);
    auto* hm = GameObject::Create("haptics")->AddComponent<HapticManager>();
    w.Frames(10);  // game time past the first window
    w.sdk.log.Clear();
    hm->PlayMidHaptic();
    w.Frames(3);  // 0.05 s
    // Three frames after the first medium pulse this one is dropped, while the heavy one on the
    // same frame goes out. The light one comes seven frames after the first, about 0.117 s, and
    // passes.
    hm->PlayMidHaptic();
    hm->PlayHeavyHaptic();
    w.Frames(4);
    hm->PlayWeakHaptic();
    auto calls = w.sdk.log.CallsOf("haptics");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["type"], "medium");
    EXPECT_EQ(calls[1]["type"], "heavy");
    EXPECT_EQ(calls[2]["type"], "light");
}

TEST(SplashManager, BarFillsToSevenTenthsThenFollowsTheLoad) {
    FlowWorld w("splash");
    Engine::Get().scenes().RegisterScene("Next", [] {});
    Engine::Get().scenes().asyncLoadFrames = 9;  // 0.1 of progress a frame
    GameObject* barObj = GameObject::Create("bar");
    auto* bar = barObj->AddComponent<Image>();
    bar->SetFillAmount(0.f);
    auto* splash = GameObject::Create("splash")->AddComponent<SplashManager>();
    splash->loadingBar = bar;
    // The bar is read again after the new scene has replaced this one, so it has to survive the
    // load.
    DontDestroyOnLoad(barObj);
    splash->LoadLevel("Next");
    // 0.7 at 0.1 a frame: seven frames before the load starts.
    w.Frames(7, 0.1f);
    EXPECT_NEAR(bar->GetFillAmount(), 0.7f, 1e-4f);
    std::vector<float> fills;
    for (int i = 0; i < 9; ++i) {
        w.Frames(1, 0.1f);
        fills.push_back(bar->GetFillAmount());
    }
    EXPECT_NEAR(fills[2], 0.7f, 1e-4f);         // progress 0.3 leaves the bar alone
    // The fill is the load progress divided by 0.9, so 0.8 shows as about 0.889. At 0.3 that would
    // be 0.33, below the 0.7 already shown, and the bar must not move backwards.
    EXPECT_NEAR(fills[8], 0.8f / 0.9f, 1e-3f);  // progress 0.8
    w.Frames(3, 0.1f);
    EXPECT_NEAR(bar->GetFillAmount(), 1.f, 1e-4f);
    EXPECT_EQ(Engine::Get().scenes().activeSceneName(), "Next");
}
