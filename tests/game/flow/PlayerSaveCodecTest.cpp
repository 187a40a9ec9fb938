/*
 * These tests pin the save codec to exact bytes: records are written and compared with fixture
 * files, read back and compared field by field, and damaged copies must fail with an exact
 * message. NewPlayer is the base for much of it, since the round trips change one copy of it and
 * the malformed cases patch the file that holds it. The offset constants further down are valid
 * only for that file's layout, so the fixture, NewPlayer and the offsets must change together. One
 * more reader input is composed record by record, to show that ids and member order are free. The
 * last test checks string length prefixes on the writer and reader alone.
 */
#include "game/flow/PlayerSaveCodec.h"

#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"
#include "platform/storage/StorageTestSupport.h"

namespace tt::game {
using namespace storage;
namespace test = storage::test;
namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts up from 0, so Iota(3) gives {0, 1, 2}, and Iota(0) gives an empty array.
std::vector<std::int32_t> Iota(int n) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Must stay equal to the content of new-player.xr. The fields not set here rely on the record's
// defaults, and the array sizes fix the file's layout: 12 level entries take 48 bytes, so another
// count would move everything stored after them.
PlayerSaveRecord NewPlayer() {
    PlayerSaveRecord r;
    r.money = 50;
    r.fakeLevelNumber = 1;
    r.levelsOrder = Iota(12);
    r.bossLevelsOrder = Iota(3);
    r.bonusLevelsOrder = Iota(2);
    r.playerName = "YOU";
    return r;
}

// Must match other-library-progress.xr. The values differ from one another where a mix-up of
// similar fields could hide, such as the three real indexes 4, 2 and 1. The name has 8 characters
// but takes 15 bytes in UTF-8, so a length counted in characters would not fit the file.
PlayerSaveRecord OtherLibraryProgress() {
    PlayerSaveRecord r;
    r.money = 12345;
    r.fakeLevelNumber = 37;
    r.realLevelIndex = 4;
    r.realBossLevelIndex = 2;
    r.realBonusLevelIndex = 1;
    r.levelsOrder = {5, 2, 0, 1, 3, 4};
    r.bossLevelsOrder = {0, 1, 2};
    r.bonusLevelsOrder = {0, 1};
    r.playerName = "Zo\u00eb \u2605 \u961f\u957f";
    return r;
}

// Compares whole files, so a change in record order, object ids or header fields fails here even
// if Read would still accept the result.
TEST(PlayerSaveCodecTest, WritesTheStandardWritersBytesForANewPlayer) {
    EXPECT_EQ(PlayerSaveCodec::Write(NewPlayer()), test::Fixture("new-player.xr"));
}

// Reading is checked against records built in code, not against the codec's own output, so an
// error made alike in Write and Read cannot cancel out. The ASSERT before each Value() stops the
// test when there is no value to look at.
TEST(PlayerSaveCodecTest, ReadsBothFixtures) {
    auto newPlayer = PlayerSaveCodec::Read(test::Fixture("new-player.xr"));
    ASSERT_TRUE(newPlayer) << newPlayer.ErrorMessage();
    EXPECT_EQ(newPlayer.Value(), NewPlayer());

    auto other = PlayerSaveCodec::Read(test::Fixture("other-library-progress.xr"));
    ASSERT_TRUE(other) << other.ErrorMessage();
    EXPECT_EQ(other.Value(), OtherLibraryProgress());
    // Only the library name differs from what we write.
    EXPECT_EQ(PlayerSaveCodec::Write(other.Value(),
                                     "GameCode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
              test::Fixture("other-library-progress.xr"));
}

// One edit applied to a fresh NewPlayer. Fields the edit leaves alone must survive the round trip
// too, because the whole record is compared.
struct RoundTripCase {
    const char* label;
    std::function<void(PlayerSaveRecord&)> change;
};
// Test names show the case, not its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.label;
}

class PlayerSaveRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// The record is changed before it is written and then kept as the expected value, so the
// comparison covers the edit and the untouched fields in one step.
TEST_P(PlayerSaveRoundTripTest, ReadsBackWhatItWrote) {
    PlayerSaveRecord record = NewPlayer();
    GetParam().change(record);
    Bytes bytes = PlayerSaveCodec::Write(record);
    auto back = PlayerSaveCodec::Read(bytes);
    ASSERT_TRUE(back) << back.ErrorMessage();
    EXPECT_EQ(back.Value(), record);
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The name lengths sit around the length prefix's steps: 127 is the last length that fits in one
// byte, 128 needs two, and 20000 needs three because two bytes end at 16383. A null name and an
// empty one are separate cases, since they must not turn into each other. The embedded NUL is
// built with an explicit length of 3, as a plain literal would stop after "a".
INSTANTIATE_TEST_SUITE_P(
    EdgeValues, PlayerSaveRoundTripTest,
    testing::Values(RoundTripCase{"NegativeMoney", [](auto& r) { r.money = -250; }},
                    RoundTripCase{"Int32Limits",
                                  [](auto& r) {
                                      r.money = kMin;
                                      r.fakeLevelNumber = kMax;
                                      r.realLevelIndex = kMax;
                                      r.bestScore = kMin;
                                      r.tempNumber = -1;
                                      // The codec carries array entries as plain numbers: entries
                                      // that could not be positions in a list, such as -1, must
                                      // come back unchanged.
                                      r.levelsOrder = {kMin, -1, 0, kMax};
                                  }},
                    RoundTripCase{"EmptyArrays",
                                  [](auto& r) {
                                      // Zero entries must still come back as empty arrays.
                                      r.levelsOrder.clear();
                                      r.bossLevelsOrder.clear();
                                      r.bonusLevelsOrder.clear();
                                  }},
                    RoundTripCase{"LongArray", [](auto& r) { r.levelsOrder = Iota(100000); }},
                    RoundTripCase{"NullName", [](auto& r) { r.playerName.reset(); }},
                    RoundTripCase{"EmptyName", [](auto& r) { r.playerName = ""; }},
                    RoundTripCase{"Name127Bytes", [](auto& r) { r.playerName = std::string(127, 'a'); }},
                    RoundTripCase{"Name128Bytes", [](auto& r) { r.playerName = std::string(128, 'b'); }},
                    RoundTripCase{"Name20000Bytes", [](auto& r) { r.playerName = std::string(20000, 'c'); }},
                    RoundTripCase{"NonAsciiName",
                                  [](auto& r) { r.playerName = "\u00c5sa \U0001F682 \u5175"; }},
                    RoundTripCase{"EmbeddedNul", [](auto& r) { r.playerName = std::string("a\0b", 3); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Without a name the record has one fewer object, yet the arrays' ids must not shift. That is
// checked by comparing the bytes on both sides of the name record, which hold the references and
// the arrays themselves.
TEST(PlayerSaveCodecTest, NullNameIsAnObjectNullRecordAndKeepsTheArrayIds) {
    PlayerSaveRecord record = NewPlayer();
    record.playerName.reset();
    Bytes withName = PlayerSaveCodec::Write(NewPlayer());
    Bytes withoutName = PlayerSaveCodec::Write(record);
    // The 9-byte string record (tag, id 6, length 3, "YOU") becomes the one-byte null record.
    ASSERT_EQ(withoutName.size(), withName.size() - 8);
    // The name record begins at 0x164 in both files, because everything before it has the same
    // length.
    EXPECT_EQ(withoutName[0x164], 0x0a);
    EXPECT_TRUE(std::equal(withoutName.begin(), withoutName.begin() + 0x164, withName.begin()));
    // After the name, the two files line up 8 bytes apart: 0x164 + 1 = 0x165 without the name, and
    // 0x164 + 9 = 0x16d with it. The size check above keeps this three-iterator comparison inside
    // both buffers.
    EXPECT_TRUE(std::equal(withoutName.begin() + 0x165, withoutName.end(), withName.begin() + 0x16d));
}

// Composes a valid file by hand with the members stored in another order, the string stored as a
// reference to a later record and the arrays in reverse id order.
Bytes ReorderedFile(const PlayerSaveRecord& r) {
    nrbf::NrbfWriter w;
    w.Byte(0);
    // The first number is the root id, which must equal the id given to the class record below.
    // The other three are the header id and the format version 1.0.
    for (std::int32_t v : {7, -1, 1, 0}) w.Int32(v);
    w.Byte(12);
    // The library's id is repeated after the member types, where the class says which library it
    // belongs to.
    w.Int32(30);
    w.String("Some.Other.Assembly");
    w.Byte(5);
    w.Int32(7);
    w.String("GameData+PlayerData");
    w.Int32(12);
    // The types, the values and this list run in parallel, so moving a name means moving its type
    // byte and its value as well.
    const char* names[] = {"tempNumber",     "playerName",          "bonusLevelsOrder", "money",
                           "bestScore",      "bossLevelsOrder",     "fakeLevelNumber",  "levelsOrder",
                           "realLevelIndex", "realBonusLevelIndex", "resetLevelIndex",  "realBossLevelIndex"};
    for (const char* n : names) w.String(n);
    // One byte per name above: 0 is a primitive, 1 a string and 7 an array of primitives.
    for (int t : {0, 1, 7, 0, 0, 7, 0, 7, 0, 0, 0, 0}) w.Byte(static_cast<std::uint8_t>(t));
    // The primitive kind is stored for the eight numbers and the three arrays, but not for the
    // string, hence 11 entries for 12 members. The value 8 means Int32.
    for (int i = 0; i < 11; ++i) w.Byte(8);
    w.Int32(30);
    w.Int32(r.tempNumber);
    // Tag 9 is a reference, followed by the id of a record that comes later. The reader therefore
    // cannot resolve it on the spot and has to wait until the other records have been read.
    w.Byte(9), w.Int32(40);
    w.Byte(9), w.Int32(43);
    w.Int32(r.money);
    w.Int32(r.bestScore);
    w.Byte(9), w.Int32(42);
    w.Int32(r.fakeLevelNumber);
    w.Byte(9), w.Int32(41);
    w.Int32(r.realLevelIndex);
    w.Int32(r.realBonusLevelIndex);
    w.Int32(r.resetLevelIndex);
    w.Int32(r.realBossLevelIndex);
    for (auto [id, values] :
         {std::pair{43, &r.bonusLevelsOrder}, {42, &r.bossLevelsOrder}, {41, &r.levelsOrder}}) {
        // An array record is its tag, id, length and element kind, then the raw values. The ids go
        // down from 43 to 41, so a reader that expects rising ids would fail.
        w.Byte(15);
        w.Int32(id);
        w.Int32(static_cast<std::int32_t>(values->size()));
        w.Byte(8);
        w.Int32s(*values);
    }
    w.Byte(6);
    w.Int32(40);
    // Needs a record with a name, as the optional is dereferenced without a test.
    w.String(*r.playerName);
    w.Byte(11);
    return w.Take();
}

// The three fields that OtherLibraryProgress leaves at their defaults get distinct values here.
// Otherwise a reader that swapped or skipped them could still pass.
TEST(PlayerSaveCodecTest, AcceptsAnyLibraryMemberOrderAndObjectIds) {
    PlayerSaveRecord record = OtherLibraryProgress();
    record.bestScore = 9;
    record.resetLevelIndex = 3;
    record.tempNumber = -4;
    auto back = PlayerSaveCodec::Read(ReorderedFile(record));
    ASSERT_TRUE(back) << back.ErrorMessage();
    EXPECT_EQ(back.Value(), record);
}

// Offsets in new-player.xr (see `xxd`).
constexpr std::size_t kMemberCountAt = 0x71;
// Each name is a length byte followed by its text. "money" has its length at 117 and its letters
// at 118 to 122, so adding 5 reaches the final "y".
constexpr std::size_t kMemberNamesAt = 0x75;
// Points at the first letter, just past the length byte at 203, which is why the duplicate is
// reported one byte earlier than this offset.
constexpr std::size_t kResetLevelIndexNameAt = 0xcc;
// One type byte for each of the 12 members in stored order. levelsOrder is the eighth, so its type
// is at 286 + 7 = 293.
constexpr std::size_t kMemberTypesAt = 0x11e;
// Eleven entries, as the string has none: 298 + 11 = 309 is where the class's library id starts.
constexpr std::size_t kPrimitiveTypesAt = 0x12a;
constexpr std::size_t kClassLibraryIdAt = 0x135;
// Seven Int32 values come first: 309 + 4 + 28 = 341. Each of the three array references takes 5
// bytes, a tag and an id, so the name record follows at 356.
constexpr std::size_t kLevelsRefAt = 0x155;
constexpr std::size_t kNameRecordAt = 0x164;
// The 9-byte name record and the 4 bytes of tempNumber lie between: 356 + 13 = 369. Within the
// array record the id is at +1, the length at +5, the element kind at +9 and the values from +10.
constexpr std::size_t kFirstArrayAt = 0x171;

// Writes four bytes, lowest first, and needs at + 3 to be inside the buffer. Going through
// unsigned makes the shift well defined for negative numbers: -1 becomes ff ff ff ff, and
// 0x7fffffff becomes ff ff ff 7f.
void PutInt32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The message is compared in full, including its byte position, so a change in wording or in where
// a problem is reported needs a change here.
struct MalformedCase {
    const char* label;
    std::function<void(Bytes&)> corrupt;
    const char* message;
};
// Test names show the case, not its bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.label;
}

class PlayerSaveMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(PlayerSaveMalformedTest, IsRejectedWithAClearMessage) {
    Bytes bytes = test::Fixture("new-player.xr");
    // These four checks confirm that the offsets still point at the expected tags before anything
    // is damaged. If the fixture changes shape, the test stops here and not with a puzzling
    // message from a patch that landed elsewhere.
    ASSERT_EQ(bytes[kMemberTypesAt - 11], 0x0a);  // length of "tempNumber", the last name
    ASSERT_EQ(bytes[kLevelsRefAt], 0x09);
    ASSERT_EQ(bytes[kNameRecordAt], 0x06);
    ASSERT_EQ(bytes[kFirstArrayAt], 0x0f);
    GetParam().corrupt(bytes);
    auto result = PlayerSaveCodec::Read(bytes);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.ErrorMessage(), GetParam().message);
}

// The byte counts in the messages follow from the 468-byte file. A name length at 361 leaves 468 -
// 362 = 106 bytes. The array's length is at 374, but its room is counted after the element kind,
// so 468 - 379 = 89. A repeated id is reported at the later record: the name takes id 3 first, so
// the array at 369 is blamed. In UnreferencedArray two members point at array 4 and nobody points
// at 3, so no single position fits and the message has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerSaveMalformedTest,
    testing::Values(
        MalformedCase{"Empty", [](Bytes& b) { b.clear(); }, "file is empty"},
        MalformedCase{"NotAStream", [](Bytes& b) { b[0] = 0x05; },
                      "at byte 0: expected SerializedStreamHeader (0x00) at the start, found "
                      "ClassWithMembersAndTypes (0x05)"},
        MalformedCase{"OtherVersion", [](Bytes& b) { b[9] = 2; },
                      "at byte 9: unsupported format version 2.0"},
        MalformedCase{"OtherClass", [](Bytes& b) { b[0x70] = 'b'; },
                      "at byte 93: class is 'GameData+PlayerDatb', expected 'GameData+PlayerData'"},
        MalformedCase{"RootIsNotTheRecord", [](Bytes& b) { PutInt32(b, 1, 7); },
                      "at byte 89: the record's object id 1 is not the root id 7"},
        MalformedCase{"ThirteenMembers", [](Bytes& b) { b[kMemberCountAt] = 13; },
                      "at byte 113: class has 13 members, expected 12"},
        MalformedCase{"UnknownMember", [](Bytes& b) { b[kMemberNamesAt + 5] = 'x'; },
                      "at byte 117: unknown member 'monex'"},
        MalformedCase{"DuplicateMember",  // names of the same length, so nothing else moves
                      [](Bytes& b) { std::memcpy(&b[kResetLevelIndexNameAt], "fakeLevelNumber", 15); },
                      "at byte 203: member 'fakeLevelNumber' appears twice"},
        MalformedCase{"MemberOfOtherType", [](Bytes& b) { b[kMemberTypesAt] = 1; },
                      "at byte 286: member 'money' is of type String, expected Primitive"},
        MalformedCase{
            "MemberOfUnknownType", [](Bytes& b) { b[kMemberTypesAt + 7] = 0x63; },
            "at byte 293: member 'levelsOrder' is of type unknown type 0x63, expected PrimitiveArray"},
        MalformedCase{"MemberOfOtherPrimitive", [](Bytes& b) { b[kPrimitiveTypesAt] = 9; },
                      "at byte 298: member 'money' holds Int64, expected Int32"},
        MalformedCase{"UndeclaredLibrary", [](Bytes& b) { b[kClassLibraryIdAt] = 5; },
                      "at byte 309: class refers to library id 5, which is not declared"},
        MalformedCase{"ArrayValueInline", [](Bytes& b) { b[kLevelsRefAt] = 0x01; },
                      "at byte 341: unexpected ClassWithId (0x01) as the value of 'levelsOrder'"},
        MalformedCase{"DanglingReference", [](Bytes& b) { b[kLevelsRefAt + 1] = 9; },
                      "at byte 341: 'levelsOrder' refers to object 9, which is not in the file"},
        MalformedCase{"ReferenceToTheString", [](Bytes& b) { b[kLevelsRefAt + 1] = 6; },
                      "at byte 341: 'levelsOrder' refers to object 6, which is not an Int32 array"},
        MalformedCase{"UnreferencedArray", [](Bytes& b) { b[kLevelsRefAt + 1] = 4; },
                      "object 3 is not referenced by the save record"},
        MalformedCase{"DuplicateId", [](Bytes& b) { b[kNameRecordAt + 1] = 3; },
                      "at byte 369: object id 3 is used twice"},
        MalformedCase{"NameLongerThanFile", [](Bytes& b) { b[kNameRecordAt + 5] = 0x7f; },
                      "at byte 361: length 127 of the value of 'playerName' is more than the 106 bytes left"},
        MalformedCase{"NameLengthOverflows",
                      [](Bytes& b) {
                          // Five bytes carry 7 bits each, 35 in all, and the last one sets bits
                          // beyond the 32 of an Int32. The reader must reject the prefix itself
                          // before comparing a length with the bytes left.
                          b[kNameRecordAt + 5] = 0xff;
                          b[kNameRecordAt + 6] = 0xff;
                          b[kNameRecordAt + 7] = 0xff;
                          b[kNameRecordAt + 8] = 0xff;
                          b[kNameRecordAt + 9] = 0x7f;
                      },
                      "at byte 361: length of the value of 'playerName' is not a valid 7-bit encoded Int32"},
        MalformedCase{"HugeArray", [](Bytes& b) { PutInt32(b, kFirstArrayAt + 5, 0x7fffffff); },
                      "at byte 374: array 3 length 2147483647 is more than the 89 bytes left can hold"},
        MalformedCase{"NegativeArray", [](Bytes& b) { PutInt32(b, kFirstArrayAt + 5, -1); },
                      "at byte 374: array 3 has negative length -1"},
        MalformedCase{"ArrayOfDoubles", [](Bytes& b) { b[kFirstArrayAt + 9] = 6; },
                      "at byte 378: array 3 holds Double, expected Int32"},
        MalformedCase{"OtherRecordInTheTail", [](Bytes& b) { b.back() = 0x07; },
                      "at byte 467: unexpected BinaryArray (0x07)"},
        MalformedCase{
            "NoMessageEnd", [](Bytes& b) { b.pop_back(); },
            "at byte 467: file ends inside a record tag (the message end is missing) (needs 1 bytes, 0 "
            "left)"},
        MalformedCase{"TrailingBytes", [](Bytes& b) { b.push_back(0); },
                      "at byte 468: 1 unexpected bytes after the message end"},
        MalformedCase{"TruncatedHeader", [](Bytes& b) { b.resize(7); },
                      "at byte 5: file ends inside the stream header (needs 4 bytes, 2 left)"}),
    [](const auto& info) { return std::string(info.param.label); });

// The prefix holds 7 bits per byte, lowest group first, with the top bit set on each byte but the
// last. For 300 the low group is 0x2c, stored as 0xac, and 300 >> 7 = 2 follows.
struct LengthPrefixCase {
    std::size_t length;
    Bytes prefix;
};

// The lengths sit on both sides of each step where the prefix grows, such as 16383 with two bytes
// and 16384 with three. Reading the output back must consume all of it, which shows that writer
// and reader agree on where the text ends.
TEST(NrbfStringTest, LengthPrefixIsA7BitVariableLengthInteger) {
    for (const LengthPrefixCase& c : {LengthPrefixCase{0, {0x00}},
                                      {1, {0x01}},
                                      {127, {0x7f}},
                                      {128, {0x80, 0x01}},
                                      {300, {0xac, 0x02}},
                                      {16383, {0xff, 0x7f}},
                                      {16384, {0x80, 0x80, 0x01}},
                                      {2097152, {0x80, 0x80, 0x80, 0x01}}}) {
        std::string text(c.length, 'z');
        nrbf::NrbfWriter w;
        w.String(text);
        const Bytes& out = w.Bytes();
        ASSERT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), out.begin())) << c.length;

        nrbf::NrbfReader r(out);
        EXPECT_EQ(r.String("a name"), text);
        EXPECT_FALSE(r.Failed()) << r.ErrorMessage();
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

}  // namespace
}  // namespace tt::game
