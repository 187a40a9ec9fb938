#pragma once
// Linked shader programs kept between runs in the data folder, so that a start can skip the
// compiler. Each program is one file named by a hash of its sources and of the driver that
// built it; a file that is missing, damaged, from another driver or refused by the driver is
// ignored and the program compiled from source (and stored again). A folder that cannot be
// written costs nothing but the compile at every start.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace tt {

/// A program binary as the driver gave it: its format and bytes.
struct ProgramBinary {
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
};

class ShaderCache {
public:
    /// The folder the GL backend keeps its programs in (empty: no cache). Set before the window opens.
    static void SetFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();

    /// The key of a program: its sources and the driver's vendor, renderer and version strings.
    static uint64_t Key(std::string_view vertex, std::string_view fragment, std::string_view driver);
    /// The stored binary of `key`, or why there is none (missing, damaged, another key).
    static Result<ProgramBinary> Read(const std::filesystem::path& folder, uint64_t key);
    /// Stores `binary` under `key` (through a temporary file).
    static Status Write(const std::filesystem::path& folder, uint64_t key, const ProgramBinary& binary);
    /// Forgets a stored binary the driver refused.
    static void Forget(const std::filesystem::path& folder, uint64_t key);
    static std::filesystem::path FileOf(const std::filesystem::path& folder, uint64_t key);
};

}  // namespace tt
