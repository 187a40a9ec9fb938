#pragma once
// The running audio of the program: one backend, the clip library and the frame hook that moves
// playback on. One AudioSystem exists at a time; AudioSource components reach it through Current().

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/scene/Object.h"

namespace tt {

class AudioSource;
class MixerAudioBackend;
class Engine;

/// Which clock playback follows: real (unscaled) frame time, as a device does, or scaled game time.
enum class AudioClock { Unscaled, Scaled };

struct AudioConfig {
    /// No device: the silent backend.
    bool headless = false;
    std::filesystem::path soundsFolder = ClipLibrary::DefaultFolder();
    int channels = 32;
    AudioClock clock = AudioClock::Unscaled;
    /// Open the device at the start of the second frame, so probing it does not hold back the
    /// first one; sounds of the first frame are bookkept, loops and music then start sounding.
    bool openDeviceAfterFirstFrame = false;
};

class AudioSystem {
public:
    /// Headless → silent backend. Otherwise the mixer; when no device opens, one log line and the
    /// silent backend (the game plays on without sound).
    explicit AudioSystem(const AudioConfig& config);
    /// With a given backend (tests).
    AudioSystem(std::unique_ptr<AudioBackend> backend, std::filesystem::path soundsFolder,
                AudioClock clock = AudioClock::Unscaled);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The live system, or null.
    static AudioSystem* Current();

    AudioBackend& backend() { return *backend_; }
    ClipLibrary& clips() { return clips_; }
    AudioClock clock() const { return clock_; }

    /// Adds the per-frame hook (frame start) that advances playback by the last frame's time.
    /// Removed again when the system goes.
    void Attach(Engine& engine);
    /// Moves playback on by `seconds` and applies changed source volumes.
    void Advance(double seconds);

private:
    friend class AudioSource;
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);

    std::unique_ptr<AudioBackend> backend_;
    MixerAudioBackend* pendingDevice_ = nullptr;  // its device opens at the second frame
    ClipLibrary clips_;
    AudioClock clock_;
    std::vector<Ref<AudioSource>> sources_;
    Engine* engine_ = nullptr;
    int hookId_ = 0;
};

}  // namespace tt
