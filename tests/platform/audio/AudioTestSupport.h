#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "platform/audio/AudioClip.h"

namespace tt::test {

/// A fresh folder under the temp directory, removed at the end of the test.
struct TempDir : tt::test::TempFolder {
    TempDir() : TempFolder("tt-audio") {}
};

/// A clip of `seconds` at 1000 samples a second, so lengths are exact in tests.
inline ClipRef MakeClip(const std::string& name, double seconds) {
    return std::make_shared<const AudioClip>(
        name, 1000, std::vector<int16_t>(static_cast<size_t>(seconds * 1000 + 0.5), 100));
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tt::test
