/*
 * Keeps the list of playing voices and moves their positions on with the time passed to Advance.
 * Stopped, replaced and finished voices all leave through Remove, which gives a derived backend
 * its OnStop call.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace tt {

VoiceId AudioBackend::Start(const VoiceDesc& desc) {
    if (!desc.clip) return 0;
    if (desc.music) {
        // Walks backwards, because Remove shifts the later elements down.
        for (size_t i = voices_.size(); i-- > 0;)
            if (voices_[i].music) Remove(i);
    }
    Voice v;
    v.id = nextId_++;
    // Skips 0 when the counter wraps, since 0 means "no voice".
    if (nextId_ == 0) nextId_ = 1;
    v.clip = desc.clip;
    v.volume = std::clamp(desc.volume, 0.f, 1.f);
    v.loop = desc.loop;
    v.music = desc.music;
    voices_.push_back(v);
    OnStart(voices_.back());
    return v.id;
}

void AudioBackend::Stop(VoiceId id) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == id) return Remove(i);
}

void AudioBackend::StopAll() {
    while (!voices_.empty()) Remove(voices_.size() - 1);
}

void AudioBackend::SetVolume(VoiceId id, float volume) {
    for (auto& v : voices_)
        if (v.id == id) {
            v.volume = std::clamp(volume, 0.f, 1.f);
            OnVolume(v);
        }
}

const Voice* AudioBackend::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioBackend::Advance(double seconds) {
    if (seconds <= 0.0) return;
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        const double length = v.clip->length();
        v.playedFor += seconds;
        v.position += seconds;
        if (v.position >= length) {
            if (!v.loop) {
                // The next voice now sits at index i, so i must not advance.
                Remove(i);
                continue;
            }
            // One step can pass several loop ends: position 2.5 in a 1 s clip becomes 0.5. Zero
            // length would make fmod return NaN.
            v.position = length > 0.0 ? std::fmod(v.position, length) : 0.0;
        }
        ++i;
    }
}

void AudioBackend::Remove(size_t index) {
    Voice v = std::move(voices_[index]);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
    // The hook runs after the erase, so voices() no longer holds this voice.
    OnStop(v);
}

}  // namespace tt
