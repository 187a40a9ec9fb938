/*
 * Mirrors the base class's voices onto SDL_mixer through the OnStart, OnStop and OnVolume hooks,
 * which do nothing unless the device is open. Effects are tracked in both directions, voice to
 * channel and channel to voice, because SDL reuses a channel as soon as its sound ends. Music has
 * one stream and one owner id. Both kinds play from WAV bytes encoded once per clip and kept in
 * clips_.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/audio/WavCodec.h"

namespace tt {

namespace {
// Scales 0..1 to SDL's 0..128, so 0.5 becomes 64.
int MixVolume(float v) {
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

Status MixerAudioBackend::OpenMixer(const MixerSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Error{std::string("audio: cannot start SDL audio: ") + SDL_GetError()};
    if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, 2, settings.bufferFrames) != 0) {
        // The message is copied before the shutdown call, which could change SDL's stored error;
        // the shutdown balances the successful init above.
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Error{"audio: cannot open the sound device: " + why};
    }
    return {};
}

Result<std::unique_ptr<MixerAudioBackend>> MixerAudioBackend::Open(const MixerSettings& settings) {
    if (auto st = OpenMixer(settings); !st.IsOk()) return Error{st.ErrorMessage()};
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    b->settings_ = settings;
    // At least one channel is requested, since 0 would free them all. The owner table takes its
    // size from the count SDL returns.
    const int n = Mix_AllocateChannels(settings.channels > 0 ? settings.channels : 1);
    b->channelOwner_.assign(static_cast<size_t>(n), 0);
    return b;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::OpenLater(const MixerSettings& settings) {
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    b->settings_ = settings;
    b->device_ = Device::Pending;
    return b;
}

Status MixerAudioBackend::OpenDevice() {
    if (device_ == Device::Pending) {
        if (auto st = OpenMixer(settings_); !st.IsOk()) {
            device_ = Device::Failed;
            failure_ = st.ErrorMessage();
        } else {
            // Must be set before the replay below, because OnStart returns early while the device
            // is not open.
            device_ = Device::Open;
            const int n = Mix_AllocateChannels(settings_.channels > 0 ? settings_.channels : 1);
            channelOwner_.assign(static_cast<size_t>(n), 0);
            // What is still playing and would be missed: loops and music. A one-shot started
            // before the device was there is nearly over, and starting it late would be wrong.
            std::vector<Voice> playing = voices();
            for (Voice& v : playing)
                if (v.loop || v.music) OnStart(v);
        }
    }
    if (device_ == Device::Failed) return Error{failure_};
    return Status::Ok();
}

MixerAudioBackend::~MixerAudioBackend() {
    // A pending or failed backend holds no SDL audio, so there is nothing to release.
    if (device_ != Device::Open) return;
    // Playback halts before its data is freed, and the music and chunks are freed before the mixer
    // closes. The WAV bytes in clips_ outlive this body, so the music never loses its source.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [key, data] : clips_)
        if (data.chunk) Mix_FreeChunk(data.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::SoundingChannels() const {
    return device_ == Device::Open ? Mix_Playing(-1) : 0;
}

// Encodes and loads a clip on first use. The stored ClipRef marks the entry as filled, so a clip
// that failed to load returns null again without another attempt.
Mix_Chunk* MixerAudioBackend::ChunkFor(const ClipRef& clip) {
    auto& data = clips_[clip.get()];
    if (!data.clip) {
        data.clip = clip;
        data.wav = EncodeWav(*clip);
        // The mixer converts our mono 16-bit data to the device format on load.
        data.chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(data.wav.data(), static_cast<int>(data.wav.size())), 1);
    }
    return data.chunk;
}

void MixerAudioBackend::OnStart(Voice& v) {
    if (device_ != Device::Open) return;
    if (v.music) {
        ChunkFor(v.clip);  // fills the WAV bytes the music stream reads
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        auto& wav = clips_[v.clip.get()].wav;
        // SDL reads these bytes while it plays, so they must not move; a map entry keeps its
        // address when others are added. The final 1 hands the SDL_RWops to the mixer to free.
        music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        musicVoice_ = v.id;
        if (music_) {
            Mix_VolumeMusic(MixVolume(v.volume));
            // For music the count is the number of plays, so 1 means once; for channels below it
            // is the number of repeats, so 0 means once.
            Mix_PlayMusic(music_, v.loop ? -1 : 1);
        }
        return;
    }
    Mix_Chunk* chunk = ChunkFor(v.clip);
    if (!chunk) return;
    const int ch = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(channelOwner_.size())) return;  // all channels busy: bookkept only
    Mix_Volume(ch, MixVolume(v.volume));
    channelOwner_[static_cast<size_t>(ch)] = v.id;
    voiceChannel_[v.id] = ch;
}

void MixerAudioBackend::OnStop(const Voice& v) {
    if (device_ != Device::Open) return;
    if (v.music) {
        // A voice that no longer owns the stream must not halt its successor's music.
        if (musicVoice_ == v.id) {
            Mix_HaltMusic();
            musicVoice_ = 0;
        }
        return;
    }
    auto it = voiceChannel_.find(v.id);
    // Voices that found no free channel, or started before the device opened, have no entry.
    if (it == voiceChannel_.end()) return;
    // SDL may already have handed a channel that ran out to a newer voice.
    if (channelOwner_[static_cast<size_t>(it->second)] == v.id) {
        Mix_HaltChannel(it->second);
        channelOwner_[static_cast<size_t>(it->second)] = 0;
    }
    // The entry goes even if the channel has a new owner, as this voice has ended.
    voiceChannel_.erase(it);
}

void MixerAudioBackend::OnVolume(const Voice& v) {
    if (device_ != Device::Open) return;
    if (v.music) {
        if (musicVoice_ == v.id) Mix_VolumeMusic(MixVolume(v.volume));
        return;
    }
    auto it = voiceChannel_.find(v.id);
    // Without the owner check, an old voice could change the volume of the one now using its
    // channel.
    if (it != voiceChannel_.end() && channelOwner_[static_cast<size_t>(it->second)] == v.id)
        Mix_Volume(it->second, MixVolume(v.volume));
}

}  // namespace tt
