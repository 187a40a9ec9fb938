/*
 * Checks that 16-bit samples survive encoding and decoding, that stereo is averaged into mono and
 * that malformed bytes are refused with an exact reason. Most bad inputs start as a small encoded
 * clip that is then patched at fixed offsets. That relies on the encoder's plain layout: the
 * format chunk's tag at byte 12, its fields from byte 20 and the data tag at byte 36.
 */
#include "platform/audio/WavCodec.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace tt {
namespace {

// The byte rate and block align fields keep their encoded mono values, so the decoder has to work
// from the channel count and sample width.
std::vector<uint8_t> Header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    AudioClip c("x", 8000, {1, 2});
    auto b = EncodeWav(c);
    // WAV fields are little-endian, so the low byte goes first: 8000 is 0x1F40 and is stored as 40
    // 1F.
    auto put16 = [&](size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(20, format);
    put16(22, channels);
    put16(24, static_cast<uint16_t>(rate));
    put16(26, static_cast<uint16_t>(rate >> 16));
    put16(34, bits);
    return b;
}

TEST(WavCodec, RoundTripKeepsRateSamplesAndLength) {
    AudioClip clip("pop", 22050, {0, 1000, -1000, 32767, -32768});
    auto decoded = DecodeWav(EncodeWav(clip), "pop");
    ASSERT_TRUE(decoded) << decoded.ErrorMessage();
    EXPECT_EQ(decoded.Value().name(), "pop");
    EXPECT_EQ(decoded.Value().sampleRate(), 22050);
    EXPECT_EQ(decoded.Value().samples(), clip.samples());
    EXPECT_FLOAT_EQ(decoded.Value().length(), 5.f / 22050.f);
}

TEST(WavCodec, StereoIsMixedDownToMono) {
    auto b = Header(1, 2, 8000, 16);  // the two 16-bit samples now form one stereo frame
    auto decoded = DecodeWav(b, "st");
    ASSERT_TRUE(decoded) << decoded.ErrorMessage();
    ASSERT_EQ(decoded.Value().samples().size(), 1u);
    EXPECT_EQ(decoded.Value().samples()[0], 1);  // (1 + 2) / 2
}

TEST(WavCodec, MalformedFilesAreRefusedWithTheReason) {
    auto good = EncodeWav(AudioClip("x", 8000, {1, 2, 3}));
    auto truncated = good;
    // The data chunk still declares 6 bytes for its three samples, but only 5 are left.
    truncated.resize(good.size() - 1);
    auto dataFirst = good;  // swap the chunk tags so data comes before fmt
    std::copy_n("data", 4, dataFirst.begin() + 12);
    std::copy_n("fmt ", 4, dataFirst.begin() + 36);
    auto noData = good;
    // The reader passes over a chunk it does not know, so the complaint is about the missing data
    // and not about the odd tag.
    std::copy_n("junk", 4, noData.begin() + 36);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "not a WAV file (no RIFF/WAVE header)"},
        {"text", std::vector<uint8_t>(20, 'a'), "not a WAV file (no RIFF/WAVE header)"},
        {"truncated", truncated, "truncated WAV chunk"},
        {"8-bit", Header(1, 1, 8000, 8), "unsupported WAV encoding (need 16-bit PCM)"},
        {"float", Header(3, 1, 8000, 16), "unsupported WAV encoding (need 16-bit PCM)"},
        {"3 channels", Header(1, 3, 8000, 16), "unsupported channel count 3"},
        {"rate 0", Header(1, 1, 0, 16), "bad sample rate 0"},
        {"data first", dataFirst, "WAV data before its format chunk"},
        {"no data", noData, "WAV file has no data chunk"},
    };
    for (const Case& c : cases) {
        auto r = DecodeWav(c.bytes, "x");
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.ErrorMessage(), std::string("sound clip \"x\": ") + c.message) << c.what;
    }
}

}  // namespace
}  // namespace tt
