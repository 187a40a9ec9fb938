/*
 * Turns a component's settings into backend voices and remembers only their ids. The backend
 * decides when a voice ends, so ids here can go stale and are pruned when one-shots are started,
 * counted or given a new volume. Playing registers the source with the audio system, whose Advance
 * then calls SyncVolume to compare `volume` with appliedVolume_.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace tt {

// Voice ids are left out on purpose: with them, stopping the copy would silence the original's
// sounds.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      music(other.music) {}

void AudioSource::Play() {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !clip || !isActiveAndEnabled()) return;
    audio->Register(this);
    AudioBackend& b = audio->backend();
    // On the first call main_ is 0, which no voice has, so this does nothing.
    b.Stop(main_);
    main_ = b.Start({clip, volume, loop, music});
    appliedVolume_ = volume;
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !oneShot || !isActiveAndEnabled()) return;
    audio->Register(this);
    AudioBackend& b = audio->backend();
    Prune(b);
    // The scale is stored with the id so that a later change of `volume` can be combined with it
    // again.
    if (VoiceId id = b.Start({oneShot, volume * volumeScale, false, false}))
        oneShots_.emplace_back(id, volumeScale);
    appliedVolume_ = volume;
}

void AudioSource::Stop() {
    AudioSystem* audio = AudioSystem::Current();
    if (audio) {
        AudioBackend& b = audio->backend();
        b.Stop(main_);
        for (auto& [id, scale] : oneShots_) b.Stop(id);
    }
    main_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return false;
    const AudioBackend& b = audio->backend();
    // While the main clip plays, the one-shot list need not be pruned.
    if (b.IsPlaying(main_)) return true;
    Prune(b);
    return !oneShots_.empty();
}

float AudioSource::time() const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return 0.f;
    const Voice* v = audio->backend().Find(main_);
    return v ? static_cast<float>(v->position) : 0.f;
}

int AudioSource::oneShotCount() const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return 0;
    Prune(audio->backend());
    return static_cast<int>(oneShots_.size());
}

void AudioSource::Visit(FieldVisitor& v) {
    v("volume", volume);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("music", music);
}

void AudioSource::OnEnable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Register(this);
    // Play registers the source again, which is harmless because Register ignores duplicates.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* audio = AudioSystem::Current()) audio->Unregister(this);
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::SyncVolume(AudioBackend& backend) {
    if (volume == appliedVolume_) return;
    appliedVolume_ = volume;
    backend.SetVolume(main_, volume);
    Prune(backend);
    // With volume 0.5, a one-shot started at scale 0.8 is set to 0.4.
    for (auto& [id, scale] : oneShots_) backend.SetVolume(id, volume * scale);
}

// Callable from const queries because oneShots_ is mutable; it drops only ids the backend no
// longer knows.
void AudioSource::Prune(const AudioBackend& backend) const {
    std::erase_if(oneShots_, [&](const auto& p) { return !backend.IsPlaying(p.first); });
}

}  // namespace tt
