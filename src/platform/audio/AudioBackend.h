#pragma once
// What is playing, for how long, and at which volume. The base class keeps that bookkeeping from
// clip lengths alone, so the silent backend and the mixer backend report exactly the same voices;
// the mixer backend adds the real device through the On* hooks.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tt {

/// A playing clip; 0 is "none".
using VoiceId = uint32_t;

struct VoiceDesc {
    ClipRef clip;
    /// 0..1 (clamped).
    float volume = 1.f;
    bool loop = false;
    /// Through the mixer's one music stream; starting music stops the music already playing.
    bool music = false;
};

struct Voice {
    VoiceId id = 0;
    ClipRef clip;
    float volume = 1.f;
    bool loop = false;
    bool music = false;
    /// Seconds into the clip (wraps for loops).
    double position = 0.0;
    /// Seconds since the voice started.
    double playedFor = 0.0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    /// Starts a voice at the beginning of its clip; 0 when the clip is null.
    VoiceId Start(const VoiceDesc& desc);
    /// Stops a voice; unknown or finished voices are ignored.
    void Stop(VoiceId id);
    void StopAll();
    void SetVolume(VoiceId id, float volume);
    bool IsPlaying(VoiceId id) const { return Find(id) != nullptr; }
    /// The playing voice, or null once it has finished or was stopped.
    const Voice* Find(VoiceId id) const;
    /// Voices playing now, in start order.
    const std::vector<Voice>& voices() const { return voices_; }

    /// Moves every voice on by `seconds`. A voice that reaches the end of its clip finishes;
    /// a looping one wraps and goes on.
    void Advance(double seconds);

protected:
    virtual void OnStart(Voice&) {}
    virtual void OnStop(const Voice&) {}
    virtual void OnVolume(const Voice&) {}

private:
    void Remove(size_t index);

    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
};

}  // namespace tt
