// The SDL2_mixer backend on SDL's dummy driver: no sound card needed, but real channels.

#include "platform/audio/MixerAudioBackend.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

namespace tt {
namespace {

class MixerAudioBackendTest : public ::testing::Test {
protected:
    // A skip here also skips the test body, so the tests can use mixer without checking it for
    // null.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = MixerAudioBackend::Open({44100, 4, 512});
        if (!opened) GTEST_SKIP() << opened.ErrorMessage();
        mixer = std::move(opened.Value());
    }
    std::unique_ptr<MixerAudioBackend> mixer;
    ClipRef clip = test::MakeClip("c", 2.0);
};

TEST_F(MixerAudioBackendTest, VoicesSoundOnChannelsUntilTheBookkeepingEndsThem) {
    EXPECT_EQ(mixer->channelCount(), 4);
    VoiceId a = mixer->Start({clip, 0.5f});
    VoiceId b = mixer->Start({clip, 1.f, true});
    EXPECT_EQ(mixer->SoundingChannels(), 2);
    mixer->Stop(a);
    EXPECT_EQ(mixer->SoundingChannels(), 1);
    // The clip lasts 2 s, so a voice that did not loop would have ended by now.
    mixer->Advance(2.5);  // the loop goes on
    EXPECT_TRUE(mixer->IsPlaying(b));
    EXPECT_EQ(mixer->SoundingChannels(), 1);
    mixer->StopAll();
    EXPECT_EQ(mixer->SoundingChannels(), 0);
}

TEST_F(MixerAudioBackendTest, MoreVoicesThanChannelsAreStillBookkept) {
    // Two of the six voices find no free channel. They stay in the list without sound, and
    // starting them is no error.
    for (int i = 0; i < 6; ++i) mixer->Start({clip});
    EXPECT_EQ(mixer->voices().size(), 6u);
    EXPECT_EQ(mixer->SoundingChannels(), 4);
    // Hardly any real time has passed, so the channels have not played to their end: it is the
    // bookkeeping reaching 2 s that frees them.
    mixer->Advance(2.0);
    EXPECT_TRUE(mixer->voices().empty());
    EXPECT_EQ(mixer->SoundingChannels(), 0);
}

TEST_F(MixerAudioBackendTest, MusicPlaysOnTheMusicStream) {
    // The last flag marks music, which plays apart from the channels and so leaves their count at
    // 0.
    VoiceId m = mixer->Start({clip, 0.5f, true, true});
    EXPECT_TRUE(mixer->IsPlaying(m));
    EXPECT_EQ(mixer->SoundingChannels(), 0);
    mixer->Stop(m);
    EXPECT_FALSE(mixer->IsPlaying(m));
}

// A device opened late: what played before is bookkept; loops and music then start sounding.
TEST(MixerOpenedLater, LoopsAndMusicSoundOnceTheDeviceOpens) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = MixerAudioBackend::OpenLater({44100, 4, 512});
    ClipRef clip = test::MakeClip("c", 2.0);
    VoiceId once = mixer->Start({clip});
    VoiceId loop = mixer->Start({clip, 1.f, true});
    VoiceId music = mixer->Start({clip, 0.5f, true, true});
    EXPECT_FALSE(mixer->deviceOpen());
    EXPECT_EQ(mixer->SoundingChannels(), 0);
    EXPECT_EQ(mixer->voices().size(), 3u);
    // Music is stopped and started again before the device opens, so opening has to pick up the
    // current music voice and not the stopped one.
    mixer->Stop(music);
    music = mixer->Start({clip, 0.5f, true, true});
    if (Status opened = mixer->OpenDevice(); !opened) GTEST_SKIP() << opened.ErrorMessage();
    EXPECT_TRUE(mixer->IsPlaying(once)) << "bookkept, though silent";
    EXPECT_EQ(mixer->SoundingChannels(), 1) << "only the loop took a channel";
    EXPECT_TRUE(mixer->IsPlaying(music));
    EXPECT_TRUE(mixer->OpenDevice().IsOk()) << "a second call keeps the device";
    mixer->Stop(loop);
    EXPECT_EQ(mixer->SoundingChannels(), 0);
    // Once the device is open, a plain one-shot takes a channel again; only those started before
    // it stay silent.
    mixer->Start({clip});
    EXPECT_EQ(mixer->SoundingChannels(), 1);
}

TEST(MixerOpenedLater, AnAudioSystemOpensItAtTheSecondFrame) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    AudioConfig config;
    config.openDeviceAfterFirstFrame = true;
    AudioSystem audio(config);
    audio.Attach(engine);
    // The system chose its backend from the config, so the cast checks that choice and gives
    // access to deviceOpen.
    auto* mixer = dynamic_cast<MixerAudioBackend*>(&audio.backend());
    ASSERT_NE(mixer, nullptr);
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(mixer->deviceOpen());
    engine.Frame(1.f / 60.f);
    if (!mixer->deviceOpen()) {
        // Either the device failed to open at the second frame, or nothing tried.
        Status again = mixer->OpenDevice();
        ASSERT_FALSE(again.IsOk()) << "the second frame did not open the device";
        GTEST_SKIP() << again.ErrorMessage();
    }
}

// A driver that does not exist: the failure names a reason, stays the answer and the voices stay
// bookkept.
TEST(MixerOpenedLater, AFailedDeviceKeepsItsReasonAndStaysSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto mixer = MixerAudioBackend::OpenLater({44100, 4, 512});
    VoiceId loop = mixer->Start({test::MakeClip("c", 2.0), 1.f, true});
    Status first = mixer->OpenDevice();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(first.IsOk());
    EXPECT_FALSE(first.ErrorMessage().empty());
    // The driver is set back to dummy by now, so a real retry could succeed. Getting the same
    // message shows that the first failure is kept.
    Status second = mixer->OpenDevice();
    EXPECT_FALSE(second.IsOk()) << "a failed device is not retried";
    EXPECT_EQ(second.ErrorMessage(), first.ErrorMessage());
    EXPECT_FALSE(mixer->deviceOpen());
    EXPECT_TRUE(mixer->IsPlaying(loop));
    EXPECT_EQ(mixer->SoundingChannels(), 0);
}

}  // namespace
}  // namespace tt
