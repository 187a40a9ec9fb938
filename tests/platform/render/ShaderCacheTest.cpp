/*
 * Checks that a compiled program stored on disk comes back unchanged under its key, and that a
 * damaged or foreign file is refused with an exact message. The key test only compares numbers;
 * the file test writes into a scratch folder, changes the stored bytes from outside and reads them
 * again. Each damaged case starts from a fresh write, so no case inherits the damage of the one
 * before.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/render/ShaderCache.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// The process id keeps two runs at the same time apart. Removing the folder first clears what an
// aborted run with the same id left behind, so a test starts empty.
fs::path Scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("tt-shader-cache-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(ShaderCacheKey, DependsOnEverySourceAndTheDriver) {
    const uint64_t k = ShaderCache::Key("v", "f", "driver");
    EXPECT_EQ(k, ShaderCache::Key("v", "f", "driver"));
    EXPECT_NE(k, ShaderCache::Key("v2", "f", "driver"));
    EXPECT_NE(k, ShaderCache::Key("v", "f2", "driver"));
    EXPECT_NE(k, ShaderCache::Key("v", "f", "driver 2"));
    // Both triples join to "abcd", so a key made from the plain joined text would be equal; the
    // borders between the parts have to count too.
    EXPECT_NE(ShaderCache::Key("ab", "c", "d"), ShaderCache::Key("a", "bc", "d"));
}

// A stored program comes back as it was; every kind of damage is refused with its reason, so
// the caller compiles from source.
TEST(ShaderCacheFile, RoundTripsAndRefusesDamage) {
    const fs::path dir = Scratch("file");
    const uint64_t key = ShaderCache::Key("v", "f", "d");
    const ProgramBinary binary{0x8741, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    auto rewrite = [&](const std::function<void(std::string&)>& change) {
        ASSERT_TRUE(ShaderCache::Write(dir, key, binary));
        const fs::path file = ShaderCache::FileOf(dir, key);
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        change(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    ASSERT_TRUE(ShaderCache::Write(dir, key, binary));
    Result<ProgramBinary> back = ShaderCache::Read(dir, key);
    ASSERT_TRUE(back) << back.ErrorMessage();
    EXPECT_EQ(back.Value().format, binary.format);
    EXPECT_EQ(back.Value().bytes, binary.bytes);

    const std::string file = ShaderCache::FileOf(dir, key).string();
    // The last byte belongs to the payload: flipping it keeps the length and reads as damaged,
    // dropping it reads as cut short. Ten bytes are too few for a header, and a changed bit in
    // byte 8 makes the stored key differ from the one asked for.
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
        std::string error;
    } damaged[] = {
        {"a payload byte flipped", [](std::string& b) { b.back() ^= 0x40; }, file + ": damaged"},
        {"cut short", [](std::string& b) { b.pop_back(); }, file + ": cut short"},
        {"no header", [](std::string& b) { b.resize(10); }, file + ": not a stored program"},
        {"another key", [](std::string& b) { b[8] ^= 1; }, file + ": stored for other sources"},
    };
    for (const auto& d : damaged) {
        rewrite(d.change);
        Result<ProgramBinary> r = ShaderCache::Read(dir, key);
        ASSERT_FALSE(r) << d.what;
        EXPECT_EQ(r.ErrorMessage(), d.error) << d.what;
    }
    ShaderCache::Forget(dir, key);
    EXPECT_FALSE(ShaderCache::Read(dir, key)) << "forgotten";
    EXPECT_FALSE(fs::exists(file));

    // A folder that cannot be made is an error, never a crash.
    std::ofstream(dir / "blocker") << "x";
    // "blocker" is a plain file, so no folder can be created beneath it.
    EXPECT_FALSE(ShaderCache::Write(dir / "blocker" / "programs", key, binary));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tt
