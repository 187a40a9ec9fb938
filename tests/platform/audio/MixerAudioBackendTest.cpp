// The SDL2_mixer backend on SDL's dummy driver: no sound card needed, but real channels.

#include "platform/audio/MixerAudioBackend.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace tt {
namespace {

class MixerAudioBackendTest : public ::testing::Test {
protected:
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
    mixer->Advance(2.5);  // the loop goes on
    EXPECT_TRUE(mixer->IsPlaying(b));
    EXPECT_EQ(mixer->SoundingChannels(), 1);
    mixer->StopAll();
    EXPECT_EQ(mixer->SoundingChannels(), 0);
}

TEST_F(MixerAudioBackendTest, MoreVoicesThanChannelsAreStillBookkept) {
    for (int i = 0; i < 6; ++i) mixer->Start({clip});
    EXPECT_EQ(mixer->voices().size(), 6u);
    EXPECT_EQ(mixer->SoundingChannels(), 4);
    mixer->Advance(2.0);
    EXPECT_TRUE(mixer->voices().empty());
    EXPECT_EQ(mixer->SoundingChannels(), 0);
}

TEST_F(MixerAudioBackendTest, MusicPlaysOnTheMusicStream) {
    VoiceId m = mixer->Start({clip, 0.5f, true, true});
    EXPECT_TRUE(mixer->IsPlaying(m));
    EXPECT_EQ(mixer->SoundingChannels(), 0);
    mixer->Stop(m);
    EXPECT_FALSE(mixer->IsPlaying(m));
}

}  // namespace
}  // namespace tt
