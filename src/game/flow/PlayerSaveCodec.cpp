/*
 * Turns a save record into the bytes of one NRBF object graph and back. Both directions work from
 * the table kMembers: a position in it gives a member's name and kind and, through IntMember or
 * ArrayMember, the field that holds the value. Write makes one forward pass, in which arrays
 * appear first as ids and follow as records after the class. Read walks the same layout strictly,
 * maps the file's member order to the table's, gathers objects by id and resolves references only
 * once the message end is reached. A problem is recorded in the reader with its offset, and a
 * later Failed() check returns it.
 */
#include "game/flow/PlayerSaveCodec.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "platform/storage/NrbfReader.h"
#include "platform/storage/NrbfWriter.h"

namespace tt::game {

using namespace storage;
namespace {

using namespace nrbf;

// The kind decides both the type bytes in the class record and the form of the value: an Int32
// sits in place, an array is stored by reference, and a string can be inline, a reference or null.
enum class MemberKind { Int32, Int32Array, String };

// The name is the exact text in the file; Read compares it byte for byte.
struct MemberSpec {
    std::string_view name;
    MemberKind kind;
};

// IntMember and ArrayMember switch on table positions 0 to 11, so adding or moving a member means
// changing them together with the table. Read demands exactly this many members, so a new count
// also rejects files written with the old one.
constexpr std::size_t kMemberCount = 12;

// The stored order of a record our writer makes.
constexpr std::array<MemberSpec, kMemberCount> kMembers{{
    {"money", MemberKind::Int32},
    {"fakeLevelNumber", MemberKind::Int32},
    {"realLevelIndex", MemberKind::Int32},
    {"realBossLevelIndex", MemberKind::Int32},
    {"realBonusLevelIndex", MemberKind::Int32},
    {"bestScore", MemberKind::Int32},
    {"resetLevelIndex", MemberKind::Int32},
    {"levelsOrder", MemberKind::Int32Array},
    {"bossLevelsOrder", MemberKind::Int32Array},
    {"bonusLevelsOrder", MemberKind::Int32Array},
    {"playerName", MemberKind::String},
    {"tempNumber", MemberKind::Int32},
}};

// The ids Write gives the class object and its library. Read doesn't insist on these numbers, only
// that the ids within a file agree with each other.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

// Maps a position in kMembers to the Int32 field stored there. As a template it serves both Write,
// where the record is const and the pointer is too, and Read, which assigns through it. Callers
// check the kind first and dereference without a null test, so each Int32 entry of the table needs
// a case here.
template <class Record>
auto* IntMember(Record& r, std::size_t index) {
    using Pointer = decltype(&r.money);
    switch (index) {
        case 0:
            return &r.money;
        case 1:
            return &r.fakeLevelNumber;
        case 2:
            return &r.realLevelIndex;
        case 3:
            return &r.realBossLevelIndex;
        case 4:
            return &r.realBonusLevelIndex;
        case 5:
            return &r.bestScore;
        case 6:
            return &r.resetLevelIndex;
        case 11:
            return &r.tempNumber;
        default:
            // The null has to carry the pointer type: with an auto return type, a bare nullptr
            // would not deduce the same type as the cases above.
            return Pointer{nullptr};
    }
}

// The counterpart for the array members at positions 7 to 9, with the same precondition: the
// caller has checked that the kind is Int32Array.
template <class Record>
auto* ArrayMember(Record& r, std::size_t index) {
    using Pointer = decltype(&r.levelsOrder);
    switch (index) {
        case 7:
            return &r.levelsOrder;
        case 8:
            return &r.bossLevelsOrder;
        case 9:
            return &r.bonusLevelsOrder;
        default:
            return Pointer{nullptr};
    }
}

std::string Quoted(std::string_view name) {
    std::string text = "'";  // appended, not "'" + name: see TempPathFor in AtomicFile.cpp
    text += name;
    text += '\'';
    return text;
}

}  // namespace

// Needs no size in advance and no second pass: ids are assigned while the member values are
// written, and the array contents follow in that same order.
std::vector<std::uint8_t> PlayerSaveCodec::Write(const PlayerSaveRecord& record,
                                                 std::string_view libraryName) {
    NrbfWriter w;
    w.Record(RecordType::SerializedStreamHeader);
    // Written again as the class record's object id; Read refuses a file where the two differ.
    w.Int32(kRootId);
    w.Int32(-1);  // header id, as the standard writer sets it
    w.Int32(kMajorVersion);
    w.Int32(kMinorVersion);

    w.Record(RecordType::BinaryLibrary);
    w.Int32(kLibraryId);
    w.String(libraryName);

    w.Record(RecordType::ClassWithMembersAndTypes);
    w.Int32(kRootId);
    w.String(kClassName);
    w.Int32(static_cast<std::int32_t>(kMemberCount));
    // The format keeps names, type bytes and extra type information as three lists one after the
    // other, not member by member, hence three walks over the table.
    for (const MemberSpec& m : kMembers) w.String(m.name);
    for (const MemberSpec& m : kMembers) {
        switch (m.kind) {
            case MemberKind::Int32:
                w.Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
                break;
            case MemberKind::Int32Array:
                w.Byte(static_cast<std::uint8_t>(BinaryType::PrimitiveArray));
                break;
            case MemberKind::String:
                w.Byte(static_cast<std::uint8_t>(BinaryType::String));
                break;
        }
    }
    for (const MemberSpec& m : kMembers) {
        // A string's type byte says everything, so it has no entry in this list. A byte written
        // for it would shift the library id and all that follows.
        if (m.kind != MemberKind::String) w.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    }
    w.Int32(kLibraryId);

    // Ids are handed out in the order the writer meets objects: the arrays (written after the class)
    // first, then the string, which is written inline.
    std::int32_t nextId = kLibraryId + 1;
    // Holds pointers, not copies; they stay valid because the record outlives this call.
    std::vector<std::pair<std::int32_t, const std::vector<std::int32_t>*>> arrays;
    for (std::size_t i = 0; i < kMemberCount; ++i) {
        switch (kMembers[i].kind) {
            case MemberKind::Int32:
                w.Int32(*IntMember(record, i));
                break;
            case MemberKind::Int32Array:
                w.Record(RecordType::MemberReference);
                // The id goes into the class now and into the array's own record later. Starting
                // from 3, the three orders get 3, 4 and 5, and a name, if present, gets 6.
                w.Int32(nextId);
                arrays.emplace_back(nextId++, ArrayMember(record, i));
                break;
            case MemberKind::String:
                // A missing name takes no id and is written as null, while an empty one is still a
                // string record, so the two stay distinct when read back.
                if (record.playerName) {
                    w.Record(RecordType::BinaryObjectString);
                    w.Int32(nextId++);
                    w.String(*record.playerName);
                } else {
                    w.Record(RecordType::ObjectNull);
                }
                break;
        }
    }
    // An empty order gets a record too, with length 0; without it the reference in the class would
    // point at nothing.
    for (const auto& [id, values] : arrays) {
        w.Record(RecordType::ArraySinglePrimitive);
        w.Int32(id);
        w.Int32(static_cast<std::int32_t>(values->size()));
        w.Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        w.Int32s(*values);
    }
    w.Record(RecordType::MessageEnd);
    return w.Take();
}

// Fills a local record and returns it only after the last check, so a caller gets either a
// complete record or an error, never a partly filled one.
Result<PlayerSaveRecord> PlayerSaveCodec::Read(std::span<const std::uint8_t> bytes) {
    NrbfReader r(bytes);
    // Takes the message at the moment it is called, so FailAt has to come before it.
    auto fail = [&]() -> Result<PlayerSaveRecord> { return Error{r.ErrorMessage()}; };
    auto expectRecord = [&](std::uint8_t got, RecordType want, std::string_view context) {
        if (got != static_cast<std::uint8_t>(want)) {
            // The tag byte has already been consumed, so its own offset is one back.
            r.FailAt(r.Offset() - 1, "expected " + DescribeRecordType(static_cast<std::uint8_t>(want)) + " " +
                                         std::string(context) + ", found " + DescribeRecordType(got));
        }
    };

    if (bytes.empty()) return Error{"file is empty"};
    expectRecord(r.Byte("the stream header"), RecordType::SerializedStreamHeader, "at the start");
    std::int32_t rootId = r.Int32("the stream header");
    // The header id is read only to step over it; any value is accepted.
    r.Int32("the stream header");
    std::int32_t major = r.Int32("the stream header");
    std::int32_t minor = r.Int32("the stream header");
    if (r.Failed()) return fail();
    if (major != kMajorVersion || minor != kMinorVersion) {
        // The major version starts at offset 9: one tag byte, four bytes of root id and four of
        // header id come before it.
        r.FailAt(9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        return fail();
    }

    std::set<std::int32_t> libraries;
    std::uint8_t tag = r.Byte("a record tag");
    // Reads one tag ahead: when the loop ends, `tag` holds the first record that is not a library,
    // which has to be the class. Library names are read only to get past them; the ids are kept to
    // check the class's reference.
    while (!r.Failed() && tag == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        std::size_t at = r.Offset();
        std::int32_t id = r.Int32("a library record");
        r.String("a library name");
        if (!r.Failed() && !libraries.insert(id).second)
            r.FailAt(at, "library id " + std::to_string(id) + " declared twice");
        tag = r.Byte("a record tag");
    }
    if (r.Failed()) return fail();
    // A wrong tag is only recorded here; the Failed() check after the class name returns it.
    expectRecord(tag, RecordType::ClassWithMembersAndTypes, "for the save record");

    std::size_t classAt = r.Offset();
    std::int32_t objectId = r.Int32("the class record");
    std::string className = r.String("the class name");
    if (r.Failed()) return fail();
    if (className != kClassName) {
        // The name follows the four-byte object id, hence the offset of 4.
        r.FailAt(classAt + 4, "class is " + Quoted(className) + ", expected " + Quoted(kClassName));
        return fail();
    }
    if (objectId != rootId) {
        r.FailAt(classAt, "the record's object id " + std::to_string(objectId) + " is not the root id " +
                              std::to_string(rootId));
        return fail();
    }
    std::int32_t memberCount = r.Int32("the member count");
    if (!r.Failed() && memberCount != static_cast<std::int32_t>(kMemberCount)) {
        // Four bytes back is where the count itself starts.
        r.FailAt(r.Offset() - 4, "class has " + std::to_string(memberCount) + " members, expected " +
                                     std::to_string(kMemberCount));
    }
    if (r.Failed()) return fail();

    // stored[k] is the index into kMembers of the k-th stored member.
    std::array<std::size_t, kMemberCount> stored{};
    std::array<bool, kMemberCount> seen{};
    // The count is fixed and unknown or repeated names are refused, so after this loop `stored` is
    // a permutation of the table and no member is left without a value. If a file names playerName
    // first, stored[0] is 10.
    for (std::size_t k = 0; k < kMemberCount; ++k) {
        std::size_t at = r.Offset();
        std::string name = r.String("a member name");
        if (r.Failed()) return fail();
        std::size_t index = 0;
        while (index < kMemberCount && kMembers[index].name != name) ++index;
        if (index == kMemberCount) {
            r.FailAt(at, "unknown member " + Quoted(name));
            return fail();
        }
        if (seen[index]) {
            r.FailAt(at, "member " + Quoted(name) + " appears twice");
            return fail();
        }
        seen[index] = true;
        stored[k] = index;
    }

    std::array<std::uint8_t, kMemberCount> binaryTypes{};
    // The types come in the file's member order, so the expected one is looked up through
    // `stored`, not at position k.
    for (std::size_t k = 0; k < kMemberCount; ++k) {
        std::size_t at = r.Offset();
        binaryTypes[k] = r.Byte("the member types");
        if (r.Failed()) return fail();
        const MemberSpec& m = kMembers[stored[k]];
        BinaryType want = m.kind == MemberKind::Int32        ? BinaryType::Primitive
                          : m.kind == MemberKind::Int32Array ? BinaryType::PrimitiveArray
                                                             : BinaryType::String;
        if (binaryTypes[k] != static_cast<std::uint8_t>(want)) {
            r.FailAt(at, "member " + Quoted(m.name) + " is of type " + DescribeBinaryType(binaryTypes[k]) +
                             ", expected " + DescribeBinaryType(static_cast<std::uint8_t>(want)));
            return fail();
        }
    }
    for (std::size_t k = 0; k < kMemberCount; ++k) {
        const MemberSpec& m = kMembers[stored[k]];
        // Matches Write: a string has no byte in this list, and reading one would take a byte of
        // the next entry or of the library id.
        if (m.kind == MemberKind::String) continue;
        std::size_t at = r.Offset();
        std::uint8_t primitive = r.Byte("the member types");
        if (r.Failed()) return fail();
        if (primitive != static_cast<std::uint8_t>(PrimitiveType::Int32)) {
            r.FailAt(at, "member " + Quoted(m.name) + " holds " + DescribePrimitiveType(primitive) +
                             ", expected Int32");
            return fail();
        }
    }
    std::size_t libraryAt = r.Offset();
    std::int32_t libraryId = r.Int32("the class record");
    if (!r.Failed() && !libraries.contains(libraryId)) {
        r.FailAt(libraryAt,
                 "class refers to library id " + std::to_string(libraryId) + ", which is not declared");
    }
    if (r.Failed()) return fail();

    // Objects by id; the class itself is one too, so its id cannot be reused.
    using Object = std::variant<std::monostate, std::string, std::vector<std::int32_t>>;
    // A monostate entry reserves an id without being a valid target: a member that refers to it
    // fails the array or string test further down.
    std::map<std::int32_t, Object> objects{{objectId, std::monostate{}}};
    // emplace leaves an existing entry alone and reports false, which is how a repeated id is
    // noticed.
    auto addObject = [&](std::size_t at, std::int32_t id, Object object) {
        if (!objects.emplace(id, std::move(object)).second) {
            r.FailAt(at, "object id " + std::to_string(id) + " is used twice");
        }
    };
    // Kept for later because the object may come after the class record. `member` is a position in
    // kMembers, and `at` lets a bad reference be reported where it stands.
    struct Reference {
        std::size_t member;
        std::int32_t id;
        std::size_t at;
    };
    std::vector<Reference> references;

    PlayerSaveRecord record;
    std::optional<std::int32_t> inlineStringId;
    // Values come in the file's order too. The loop condition catches a failed Int32 read, which
    // is why that branch has no check of its own.
    for (std::size_t k = 0; k < kMemberCount && !r.Failed(); ++k) {
        std::size_t index = stored[k];
        const MemberSpec& m = kMembers[index];
        if (m.kind == MemberKind::Int32) {
            *IntMember(record, index) = r.Int32(m.name);
            continue;
        }
        std::size_t at = r.Offset();
        std::string context = "the value of " + Quoted(m.name);
        std::uint8_t valueTag = r.Byte(context);
        if (r.Failed()) break;
        // Allowed for the name as well as for arrays: a file may keep the string in a record of
        // its own after the class.
        if (valueTag == static_cast<std::uint8_t>(RecordType::MemberReference)) {
            std::int32_t id = r.Int32(context);
            references.push_back({index, id, at});
        } else if (valueTag == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
            // A null array reads as empty; a null name stays null.
        } else if (m.kind == MemberKind::String &&
                   valueTag == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
            std::int32_t id = r.Int32(context);
            record.playerName = r.String(context);
            // The text is already in the record, so only the id is registered, to keep another
            // object from taking it.
            if (!r.Failed()) addObject(at, id, std::monostate{});
            // Remembered because no reference leads to this id; without it the unused-object check
            // at the end would reject each file with an inline name. One slot is enough, as the
            // table has a single string member.
            inlineStringId = id;
        } else {
            r.FailAt(at, "unexpected " + DescribeRecordType(valueTag) + " as " + context);
        }
    }
    if (r.Failed()) return fail();

    // Arrays and strings may follow in any order and number until the message end. Whether a
    // member wants them is settled later.
    for (;;) {
        std::size_t at = r.Offset();
        std::uint8_t objectTag = r.Byte("a record tag (the message end is missing)");
        if (r.Failed()) return fail();
        if (objectTag == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
        if (objectTag == static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive)) {
            std::int32_t id = r.Int32("an array record");
            // Kept because the length is passed on to Int32s only after the type byte has been
            // read, when the current offset has moved past it.
            std::size_t lengthAt = r.Offset();
            std::int32_t length = r.Int32("an array record");
            std::size_t typeAt = r.Offset();
            std::uint8_t primitive = r.Byte("an array record");
            if (!r.Failed() && primitive != static_cast<std::uint8_t>(PrimitiveType::Int32)) {
                r.FailAt(typeAt, "array " + std::to_string(id) + " holds " +
                                     DescribePrimitiveType(primitive) + ", expected Int32");
            }
            std::vector<std::int32_t> values = r.Int32s(length, "array " + std::to_string(id), lengthAt);
            if (!r.Failed()) addObject(at, id, std::move(values));
        } else if (objectTag == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
            std::int32_t id = r.Int32("a string record");
            std::string text = r.String("a string record");
            if (!r.Failed()) addObject(at, id, std::move(text));
        } else {
            r.FailAt(at, "unexpected " + DescribeRecordType(objectTag));
        }
        if (r.Failed()) return fail();
    }
    // The message end must also be the end of the data; even one extra byte makes the file
    // invalid.
    if (r.Remaining() != 0) {
        r.Fail(std::to_string(r.Remaining()) + " unexpected bytes after the message end");
        return fail();
    }

    // Collects the ids the save accounts for, starting with the class, which the header names as
    // root.
    std::set<std::int32_t> used{objectId};
    if (inlineStringId) used.insert(*inlineStringId);
    for (const Reference& ref : references) {
        const MemberSpec& m = kMembers[ref.member];
        auto it = objects.find(ref.id);
        if (it == objects.end()) {
            r.FailAt(ref.at, Quoted(m.name) + " refers to object " + std::to_string(ref.id) +
                                 ", which is not in the file");
            return fail();
        }
        // The values are copied out of the map, not moved, so two members that refer to the same
        // array both receive it.
        if (m.kind == MemberKind::Int32Array) {
            const auto* values = std::get_if<std::vector<std::int32_t>>(&it->second);
            if (values == nullptr) {
                r.FailAt(ref.at, Quoted(m.name) + " refers to object " + std::to_string(ref.id) +
                                     ", which is not an Int32 array");
                return fail();
            }
            *ArrayMember(record, ref.member) = *values;
        } else {
            const auto* text = std::get_if<std::string>(&it->second);
            if (text == nullptr) {
                r.FailAt(ref.at, Quoted(m.name) + " refers to object " + std::to_string(ref.id) +
                                     ", which is not a string");
                return fail();
            }
            record.playerName = *text;
        }
        used.insert(ref.id);
    }
    // The reverse check: each object must belong to the save. An array with id 9 that no member
    // refers to makes the whole file an error instead of being dropped silently.
    for (const auto& [id, object] : objects) {
        if (!used.contains(id))
            return Error{"object " + std::to_string(id) + " is not referenced by the save record"};
    }
    return record;
}

}  // namespace tt::game
