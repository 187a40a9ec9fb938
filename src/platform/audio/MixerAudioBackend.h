#pragma once
// The sound device through SDL2_mixer: effects on mixer channels, music on the mixer's music
// stream. Playback state is still decided by the shared bookkeeping, so a run sounds like
// what the silent backend reports.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Result.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tt {

struct MixerSettings {
    int frequency = 44100;
    /// Effects that can sound at once; more voices are still bookkept but stay silent.
    int channels = 32;
    int bufferFrames = 1024;
};

class MixerAudioBackend final : public AudioBackend {
public:
    /// Opens the device; fails with SDL's reason (no device, driver missing, ...).
    static Result<std::unique_ptr<MixerAudioBackend>> Open(const MixerSettings& settings = {});
    /// A backend whose device opens at OpenDevice(); until then voices are only bookkept.
    static std::unique_ptr<MixerAudioBackend> OpenLater(const MixerSettings& settings = {});
    /// Opens the device of an OpenLater backend (once; later calls return the first answer).
    /// Looping voices and music already playing start sounding; one-shots started before stay
    /// silent. On failure the backend stays silent; the failure carries SDL's reason.
    Status OpenDevice();
    bool deviceOpen() const { return device_ == Device::Open; }
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return "sdl2_mixer"; }
    int channelCount() const { return static_cast<int>(channelOwner_.size()); }
    /// Mixer channels sounding a voice right now (as SDL sees them).
    int SoundingChannels() const;

protected:
    void OnStart(Voice& v) override;
    void OnStop(const Voice& v) override;
    void OnVolume(const Voice& v) override;

private:
    enum class Device { Pending, Open, Failed };
    MixerAudioBackend() = default;
    static Status OpenMixer(const MixerSettings& settings);
    Mix_Chunk* ChunkFor(const ClipRef& clip);

    struct ClipData {
        ClipRef clip;  // kept so the key pointer stays unique
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> wav;  // the music stream reads from it while playing
    };
    std::map<const AudioClip*, ClipData> clips_;
    std::vector<VoiceId> channelOwner_;
    std::map<VoiceId, int> voiceChannel_;
    Mix_Music* music_ = nullptr;
    VoiceId musicVoice_ = 0;
    MixerSettings settings_;
    Device device_ = Device::Open;
    std::string failure_;
};

}  // namespace tt
