/*
 * Converts clips to and from RIFF bytes held in memory. The encoder writes a fixed 44-byte header
 * followed by the samples. The decoder walks the chunk list, keeps what the format chunk said and
 * returns at the first data chunk, so the format has to come first. Both use small helpers that
 * handle little-endian values byte by byte, which makes them independent of the host's byte order
 * and of alignment.
 */
#include "platform/audio/WavCodec.h"

#include <cstring>

namespace tt {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

uint32_t Get16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | (Get16(p + 2) << 16);
}

Error Fail(const std::string& name, const std::string& why) {
    return {"sound clip \"" + name + "\": " + why};
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const auto& s = clip.samples();
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size counts what follows this field: 36 more header bytes plus the samples. For 100
    // samples dataBytes is 200, this holds 236 and the whole file is 244 bytes.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(clip.sampleRate()));
    // Bytes per second; a mono frame is 2 bytes, so 44100 Hz gives 88200.
    Put32(out, static_cast<uint32_t>(clip.sampleRate()) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t v : s) Put16(out, static_cast<uint16_t>(v));
    return out;
}

Result<AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(name, "not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    uint32_t channels = 0, rate = 0, bits = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = Get32(chunk + 4);
        const size_t bodyStart = pos + 8;
        // Subtracting keeps a huge size from wrapping a sum; the loop condition ensures bodyStart
        // is not past the end.
        if (size > bytes.size() - bodyStart) return Fail(name, "truncated WAV chunk");
        const uint8_t* body = bytes.data() + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail(name, "WAV format chunk too short");
            const uint32_t format = Get16(body);
            channels = Get16(body + 2);
            rate = Get32(body + 4);
            bits = Get16(body + 14);
            if (format != 1 || bits != 16) return Fail(name, "unsupported WAV encoding (need 16-bit PCM)");
            if (channels != 1 && channels != 2)
                return Fail(name, "unsupported channel count " + std::to_string(channels));
            if (rate == 0 || rate > 384000) return Fail(name, "bad sample rate " + std::to_string(rate));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail(name, "WAV data before its format chunk");
            // A trailing partial frame is dropped: 10 stereo bytes give 10 / 4 = 2 frames. The
            // format check has already limited channels to 1 or 2, so the divisor is not zero.
            const size_t frames = size / (2 * channels);
            std::vector<int16_t> samples(frames);
            for (size_t i = 0; i < frames; ++i) {
                const uint8_t* f = body + i * 2 * channels;
                int32_t v = static_cast<int16_t>(Get16(f));
                // The sum is taken in 32 bits because 30000 + 20000 does not fit in 16, while its
                // half, 25000, does.
                if (channels == 2) v = (v + static_cast<int16_t>(Get16(f + 2))) / 2;
                samples[i] = static_cast<int16_t>(v);
            }
            return AudioClip(std::move(name), static_cast<int>(rate), std::move(samples));
        }
        pos = bodyStart + size + (size & 1);  // chunks are padded to even sizes
    }
    return Fail(name, haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk");
}

}  // namespace tt
