/*
 * Stores a linked program as a header and payload that can be checked on the way back. Key hashes
 * the sources and driver string, FileOf turns that key into a file name, and Write and Read must
 * agree on the header's field order and widths. Read returns a binary after the magic, key, length
 * and payload hash have all matched. The folder setting is held here, but Read, Write and Forget
 * work on the folder they are passed.
 */
#include "platform/render/ShaderCache.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <system_error>

#include "platform/storage/AtomicFile.h"

namespace tt {

namespace {

// File layout: magic, key, format, payload length, payload hash (all little-endian), payload.
constexpr char kMagic[8] = {'T', 'T', 'P', 'R', 'O', 'G', '0', '1'};
// 32 bytes; the payload starts right after.
constexpr size_t kHeader = sizeof kMagic + 8 + 4 + 4 + 8;

// FNV-1a. Passing an earlier result as `h` continues that hash, which is how Key chains its parts.
uint64_t Fnv(const uint8_t* data, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Shifting instead of copying memory keeps the file's byte order independent of the machine:
// 0x0102 in 4 bytes becomes 02 01 00 00.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t Get(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// A local static is built on first use, so start-up order between source files does not matter.
std::filesystem::path& FolderSetting() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void ShaderCache::SetFolder(std::filesystem::path folder) {
    FolderSetting() = std::move(folder);
}

const std::filesystem::path& ShaderCache::Folder() {
    return FolderSetting();
}

uint64_t ShaderCache::Key(std::string_view vertex, std::string_view fragment, std::string_view driver) {
    uint64_t h = 1469598103934665603ull;
    for (std::string_view part : {vertex, fragment, driver}) {
        h = Fnv(reinterpret_cast<const uint8_t*>(part.data()), part.size(), h);
        const uint8_t separator = 0xFF;  // "ab"+"c" and "a"+"bc" differ
        h = Fnv(&separator, 1, h);
    }
    return h;
}

std::filesystem::path ShaderCache::FileOf(const std::filesystem::path& folder, uint64_t key) {
    char name[32];
    // Zero-padded to 16 hex digits, so each key has one name of fixed length.
    std::snprintf(name, sizeof name, "%016llx.program", static_cast<unsigned long long>(key));
    return folder / name;
}

Result<ProgramBinary> ShaderCache::Read(const std::filesystem::path& folder, uint64_t key) {
    const std::filesystem::path file = FileOf(folder, key);
    auto read = storage::ReadFileBytes(file, storage::kMaxReadBytes, storage::Links::Refuse);
    if (!read) return Error{read.ErrorMessage()};
    const std::vector<uint8_t>& d = read.Value();
    // The size is tested first; the comparison and the fixed offsets below rely on a whole header.
    if (d.size() < kHeader || std::memcmp(d.data(), kMagic, sizeof kMagic) != 0)
        return Error{file.string() + ": not a stored program"};
    const uint8_t* p = d.data() + sizeof kMagic;
    // Catches a file copied or renamed to another key's name.
    if (Get(p, 8) != key) return Error{file.string() + ": stored for other sources"};
    ProgramBinary b;
    b.format = static_cast<uint32_t>(Get(p + 8, 4));
    const uint64_t length = Get(p + 12, 4);
    // Must match exactly, so a file with extra bytes is refused too.
    if (length != d.size() - kHeader) return Error{file.string() + ": cut short"};
    if (Get(p + 16, 8) != Fnv(d.data() + kHeader, length)) return Error{file.string() + ": damaged"};
    b.bytes.assign(d.begin() + static_cast<std::ptrdiff_t>(kHeader), d.end());
    return b;
}

Status ShaderCache::Write(const std::filesystem::path& folder, uint64_t key, const ProgramBinary& binary) {
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{folder.string() + ": " + ec.message()};
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    Put(out, key, 8);
    Put(out, binary.format, 4);
    Put(out, binary.bytes.size(), 4);
    Put(out, Fnv(binary.bytes.data(), binary.bytes.size()), 8);
    out.insert(out.end(), binary.bytes.begin(), binary.bytes.end());
    return storage::AtomicWriteFile(FileOf(folder, key), out);
}

void ShaderCache::Forget(const std::filesystem::path& folder, uint64_t key) {
    // The error code overload does not throw, and the result is dropped: a file already gone is
    // fine.
    std::error_code ec;
    std::filesystem::remove(FileOf(folder, key), ec);
}

}  // namespace tt
