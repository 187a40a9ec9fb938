// The silent backend's bookkeeping as the game sees it through AudioSource.

#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

namespace tt {
namespace {

// Members are built in declared order, so dir has to stand before audio, which takes its path.
// They are destroyed in reverse, so the audio system goes before the engine it was attached to and
// before the folder it was given.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : audio(std::make_unique<SilentAudioBackend>(), dir.path) {
        Time::Reset();
        audio.Attach(engine);
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    // Time::timeScale is static and one test sets it to 0, so time is reset on both sides of a
    // test.
    ~AudioSourceTest() override { Time::Reset(); }

    AudioBackend& backend() { return audio.backend(); }

    test::TempDir dir;
    Engine engine;
    AudioSystem audio;
    AudioSource* source = nullptr;
    ClipRef half = test::MakeClip("half", 0.5);
    ClipRef tenth = test::MakeClip("tenth", 0.1);
};

TEST_F(AudioSourceTest, OneShotPlaysForItsClipLengthThenEnds) {
    struct Case {
        double advance;
        bool playing;
    };
    // Advances accumulate: 0.2, 0.45, 0.499, 0.5.
    const Case cases[] = {{0.0, true}, {0.2, true}, {0.25, true}, {0.049, true}, {0.001, false}};
    // The clip has 500 samples at 1000 a second. At 0.499 s the voice still plays and at exactly
    // 0.5 s it has ended, so reaching the length counts as the end.
    source->PlayOneShot(half, 0.5f);
    for (const Case& c : cases) {
        audio.Advance(c.advance);
        EXPECT_EQ(source->isPlaying(), c.playing) << "after +" << c.advance;
    }
    // No one called Stop: a voice that runs out is dropped from the list by the advance itself.
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndScaleTheSourceVolume) {
    source->volume = 0.8f;
    source->PlayOneShot(half, 0.5f);
    audio.Advance(0.3);
    source->PlayOneShot(half, 0.25f);
    // Voices keep their starting order, and each volume is the source's times the shot's: 0.8 *
    // 0.5 = 0.4 and 0.8 * 0.25 = 0.2.
    ASSERT_EQ(source->oneShotCount(), 2);
    EXPECT_FLOAT_EQ(backend().voices()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(backend().voices()[1].volume, 0.2f);
    EXPECT_DOUBLE_EQ(backend().voices()[1].playedFor, 0.0);

    source->volume = 0.4f;  // reaches the voices at the next update
    audio.Advance(0.25);
    // At 0.3 + 0.25 = 0.55 s the first shot is over and dropped, so the second moves to index 0.
    // It keeps its own scale under the new source volume: 0.4 * 0.25 = 0.1.
    ASSERT_EQ(source->oneShotCount(), 1);
    EXPECT_FLOAT_EQ(backend().voices()[0].volume, 0.1f);
    EXPECT_NEAR(backend().voices()[0].position, 0.25, 1e-9);
}

TEST_F(AudioSourceTest, LoopWrapsAndPlaysUntilStopped) {
    source->clip = half;
    source->loop = true;
    source->Play();
    // 1.65 s is three full turns of 0.5 s plus 0.15 s. The position wraps to the remainder while
    // playedFor keeps the whole sum.
    audio.Advance(1.65);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.15f, 1e-5);
    EXPECT_NEAR(backend().voices()[0].playedFor, 1.65, 1e-9);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, StopEndsTheMainClipAndEveryOneShot) {
    source->clip = half;
    source->Play();
    source->PlayOneShot(tenth);
    source->PlayOneShot(tenth);
    // A one-shot gets a voice of its own and does not replace the main clip, nor an earlier shot
    // of the same clip.
    ASSERT_EQ(backend().voices().size(), 3u);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    source->clip = half;
    source->Play();
    audio.Advance(0.3);
    // A second Play replaces the source's main voice instead of adding one, hence the single voice
    // back at 0.
    source->Play();
    ASSERT_EQ(backend().voices().size(), 1u);
    EXPECT_FLOAT_EQ(source->time(), 0.f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrOnAnInactiveSource) {
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(false);
    source->clip = half;
    source->Play();
    source->PlayOneShot(half);
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceSilencesIt) {
    source->clip = half;
    source->loop = true;
    source->Play();
    source->SetEnabled(false);
    EXPECT_TRUE(backend().voices().empty());

    source->SetEnabled(true);
    source->PlayOneShot(half);
    Destroy(source->gameObject());
    // The destroyed object is checked after a frame. At 0.01 s that frame is far shorter than the
    // clip, so the silence cannot come from the clip running out.
    engine.Frame(0.01f);
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysTheAssignedClipWhenEnabled) {
    GameObject* go = GameObject::Create("Jukebox");
    // The object is switched off first so that the clip can be assigned before the component is
    // enabled; on an active object it would be enabled with no clip to play.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = half;
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, OnlyOneMusicStreamPlaysAtATime) {
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    source->clip = half;
    source->music = true;
    other->clip = tenth;
    other->music = true;
    source->Play();
    // No time passes between the two calls, so only the start of the second music stream can have
    // ended the first.
    other->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioSourceTest, FramesAdvancePlaybackInRealTimeByDefault) {
    source->PlayOneShot(tenth);
    Time::timeScale = 0.f;  // a paused game still lets a click finish
    // Five frames make 0.083 s, short of the 0.1 s clip, and seven make 0.117 s. The sixth, which
    // lands on the length itself, is left unchecked because of rounding.
    for (int i = 0; i < 5; ++i) engine.Frame(1.f / 60.f);
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 2; ++i) engine.Frame(1.f / 60.f);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourceWithoutSystem, EveryCallDoesNothing) {
    Engine engine;
    auto* s = GameObject::Create("Mute")->AddComponent<AudioSource>();
    s->clip = test::MakeClip("c", 1);
    s->Play();
    s->PlayOneShot(s->clip);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
}

TEST(AudioSourceClone, ACopyKeepsTheSettingsButPlaysNothing) {
    test::TempDir dir;
    Engine engine;
    AudioSystem audio(std::make_unique<SilentAudioBackend>(), dir.path);
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    // Left on, the setting could start the copy by itself and hide whether a playing state was
    // copied.
    s->playOnAwake = false;
    s->clip = test::MakeClip("c", 1);
    s->volume = 0.3f;
    s->Play();
    auto* copy = Instantiate(*go)->GetComponent<AudioSource>();
    EXPECT_EQ(copy->clip, s->clip);
    EXPECT_FLOAT_EQ(copy->volume, 0.3f);
    EXPECT_FALSE(copy->isPlaying());
    // Stopping the copy must not reach the original's voice, as it would if both held the same
    // voice.
    copy->Stop();
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace tt
