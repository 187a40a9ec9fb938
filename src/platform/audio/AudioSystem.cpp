/*
 * Chooses a backend, publishes the system through gCurrent and drives playback from an engine
 * hook. Each frame the hook first opens a postponed device if it is due, then advances the voices,
 * then lets the registered sources update their volumes. Sources register themselves when enabled
 * or played and are held as Refs, so a destroyed one can be detected and dropped.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

namespace tt {

namespace {
AudioSystem* gCurrent = nullptr;

std::unique_ptr<AudioBackend> MakeBackend(const AudioConfig& config) {
    if (config.headless) return std::make_unique<SilentAudioBackend>();
    MixerSettings settings;
    settings.channels = config.channels;
    // Errors of this path appear only when the hook calls OpenDevice, so there is no fallback
    // here; the mixer backend itself stays silent on failure.
    if (config.openDeviceAfterFirstFrame) return MixerAudioBackend::OpenLater(settings);
    auto mixer = MixerAudioBackend::Open(settings);
    if (mixer) return std::move(mixer.Value());
    Log::Info(mixer.ErrorMessage() + "; playing without sound");
    return std::make_unique<SilentAudioBackend>();
}
}  // namespace

AudioSystem::AudioSystem(const AudioConfig& config)
    : AudioSystem(MakeBackend(config), config.soundsFolder, config.clock) {
    // Finds the postponed case by its effect: a mixer from Open already reports an open device,
    // one from OpenLater does not.
    if (auto* mixer = dynamic_cast<MixerAudioBackend*>(backend_.get()); mixer && !mixer->deviceOpen())
        pendingDevice_ = mixer;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, std::filesystem::path soundsFolder,
                         AudioClock clock)
    : backend_(std::move(backend)), clips_(std::move(soundsFolder)), clock_(clock) {
    TT_ASSERT(backend_ != nullptr, "an audio system needs a backend");
    TT_ASSERT(gCurrent == nullptr, "only one audio system may run at a time");
    gCurrent = this;
}

AudioSystem::~AudioSystem() {
    // The engine may have gone or been replaced before this system, so engine_ is compared with
    // the live one before it is used.
    if (engine_ && Engine::Exists() && &Engine::Get() == engine_) engine_->RemoveHook(hookId_);
    // Stopped while the backend is still whole, so its overridden OnStop runs for each voice.
    backend_->StopAll();
    gCurrent = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return gCurrent;
}

void AudioSystem::Attach(Engine& engine) {
    TT_ASSERT(engine_ == nullptr, "the audio system is attached to an engine already");
    engine_ = &engine;
    // At frame start the time since the previous frame is known: that much sound has played.
    hookId_ = engine.AddHook(FramePhase::Input, [this] {
        if (pendingDevice_ && Time::frameCount >= 2) {
            if (Status opened = pendingDevice_->OpenDevice(); !opened)
                Log::Info(opened.ErrorMessage() + "; playing without sound");
            // Cleared after success and failure alike, so the device is tried once.
            pendingDevice_ = nullptr;
        }
        Advance(clock_ == AudioClock::Unscaled ? Time::unscaledDeltaTime : Time::deltaTime);
    });
}

void AudioSystem::Advance(double seconds) {
    backend_->Advance(seconds);
    // Dead references go first, because the loop below dereferences every entry.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    for (auto& r : sources_) r->SyncVolume(*backend_);
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), Ref<AudioSource>(s)) == sources_.end())
        sources_.emplace_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
    std::erase(sources_, Ref<AudioSource>(s));
}

}  // namespace tt
