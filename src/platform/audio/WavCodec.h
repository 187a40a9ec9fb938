#pragma once
// The WAV files our clips travel in: RIFF/WAVE, 16-bit PCM. Decoding is bounded and defensive:
// any malformed file gives an error message, never a crash.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Result.h"

namespace tt {

/// Mono 16-bit PCM WAV bytes of `clip`.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

/// A clip named `name` from WAV bytes: 16-bit PCM, one or two channels (two are mixed down).
Result<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name);

}  // namespace tt
