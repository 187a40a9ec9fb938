/*
 * Damages known good save files in systematic and seeded random ways and loads each result through
 * LoadSave. A load may end in two ways: an error with a message, or a record that the codec can
 * write and read back to an equal value. Only the cut files must be refused, because a changed
 * byte may still give a valid record. BuildCorpus makes the damaged files in memory from one
 * fixture, and the parameterised test writes them one after another to the same path in a
 * temporary folder.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "game/flow/PlayerSaveCodec.h"
#include "game/flow/SaveFile.h"
#include "platform/storage/StorageTestSupport.h"

namespace tt::game {
using namespace storage;
namespace test = storage::test;
namespace {

using Bytes = std::vector<std::uint8_t>;

struct CorpusFile {
    std::string label;
    Bytes bytes;
    bool isAlwaysInvalid;  // a cut file can never be a whole record
};

// Writes the lowest byte first, so 0x00100000 becomes 00 00 10 00. The caller must leave four
// bytes from the given position, as nothing is checked here.
void PutInt32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The corpus grows with the fixture: N bytes give N cuts, 4N byte changes, 4(N - 3) integer
// changes and 300 random ones, so 100 bytes already make 1188 files to load. The fixture must not
// be empty, since the random part divides by its size.
std::vector<CorpusFile> BuildCorpus(const std::string& name) {
    const Bytes original = test::Fixture(name);
    std::vector<CorpusFile> corpus;
    // Starts with the empty file and stops one byte short of the full length, which would be the
    // valid original.
    for (std::size_t n = 0; n < original.size(); ++n) {
        corpus.push_back(
            {name + " cut to " + std::to_string(n), Bytes(original.begin(), original.begin() + n), true});
    }
    for (std::size_t i = 0; i < original.size(); ++i) {
        // A replacement can equal the byte already there, which leaves the file intact; this is
        // one reason why these entries are not marked as always invalid.
        for (std::uint8_t value :
             {std::uint8_t(original[i] ^ 0xff), std::uint8_t{0x00}, std::uint8_t{0x7f}, std::uint8_t{0x80}}) {
            Bytes b = original;
            b[i] = value;
            corpus.push_back({name + " byte " + std::to_string(i) + " = " + std::to_string(value), b, false});
        }
    }
    // Every aligned or not 4-byte window as a huge or negative length or id.
    for (std::size_t i = 0; i + 4 <= original.size(); ++i) {
        // Read as signed numbers these are the largest value, -1, the smallest value and 1048576,
        // a length that is positive but large.
        for (std::uint32_t value : {0x7fffffffu, 0xffffffffu, 0x80000000u, 0x00100000u}) {
            Bytes b = original;
            PutInt32(b, i, value);
            corpus.push_back(
                {name + " int at " + std::to_string(i) + " = " + std::to_string(value), b, false});
        }
    }
    // A few multi-byte mutations from a fixed seed: several flipped bytes, a cut and a doubled chunk.
    std::mt19937 random(20240305);
    // The generator's sequence is fixed by the standard, so the number in a failing label leads
    // back to the same bytes on the next run.
    for (int k = 0; k < 300; ++k) {
        Bytes b = original;
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
            b[random() % b.size()] = static_cast<std::uint8_t>(random());
        }
        if (k % 3 == 0) {
            std::size_t from = random() % b.size();
            std::size_t length = std::min<std::size_t>(random() % 32, b.size() - from);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(from),
                     b.begin() + static_cast<std::ptrdiff_t>(from),
                     b.begin() + static_cast<std::ptrdiff_t>(from + length));
        }
        corpus.push_back({name + " mutation " + std::to_string(k), b, false});
    }
    return corpus;
}

class CorruptSaveCorpusTest : public testing::TestWithParam<const char*> {};

TEST_P(CorruptSaveCorpusTest, EveryFileIsAnErrorOrAConsistentRecord) {
    test::TempFolder folder;
    auto path = folder / "player.xr";
    int rejected = 0;
    for (const CorpusFile& file : BuildCorpus(GetParam())) {
        test::WriteBytes(path, file.bytes);
        auto result = LoadSave(path);
        if (!result) {
            ++rejected;
            EXPECT_FALSE(result.ErrorMessage().empty()) << file.label;
            continue;
        }
        EXPECT_FALSE(file.isAlwaysInvalid) << file.label << " was accepted";
        // Whatever was accepted must survive our own encoding unchanged.
        auto again = PlayerSaveCodec::Read(PlayerSaveCodec::Write(result.Value()));
        // Stops the test here because the next line needs a value to compare.
        ASSERT_TRUE(again) << file.label << ": " << again.ErrorMessage();
        EXPECT_EQ(again.Value(), result.Value()) << file.label;
    }
    EXPECT_GT(rejected, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CorruptSaveCorpusTest,
                         testing::Values("new-player.xr", "other-library-progress.xr"), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // new-player.xr becomes newplayerxr. A new fixture name with other
                             // special characters needs them removed here too.
                             std::string label = info.param;
                             std::erase_if(label, [](char c) { return c == '-' || c == '.'; });
                             return label;
                         });

}  // namespace
}  // namespace tt::game
