#pragma once
// A component that plays clips: one main clip (Play/Stop, optionally looping) plus any number of
// overlapping one-shots. Disabling or destroying the source stops everything it plays. Without a
// running AudioSystem every call does nothing.

#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Component.h"

namespace tt {

class AudioSource final : public Component {
    TT_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    /// A copy plays nothing yet.
    AudioSource(const AudioSource& other);

    ClipRef clip;
    /// 0..1; changes reach playing voices at the next audio update.
    float volume = 1.f;
    /// Read by Play.
    bool loop = false;
    /// Play `clip` whenever the source becomes enabled and active.
    bool playOnAwake = true;
    /// Play the main clip on the mixer's music stream.
    bool music = false;

    /// (Re)starts `clip` from the beginning; nothing when no clip is assigned or the source is inactive.
    void Play();
    /// Plays `oneShot` once at volume × volumeScale, on top of whatever plays.
    void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1.f);
    /// Stops the main clip and every one-shot.
    void Stop();
    /// True while the main clip or any one-shot plays.
    bool isPlaying() const;
    /// Seconds into the main clip, 0 when it is not playing.
    float time() const;
    /// One-shots still sounding.
    int oneShotCount() const;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void SyncVolume(AudioBackend& backend);
    void Prune(const AudioBackend& backend) const;

    VoiceId main_ = 0;
    mutable std::vector<std::pair<VoiceId, float>> oneShots_;  // voice, volume scale
    float appliedVolume_ = 1.f;
};

}  // namespace tt
