/*
 * Turns raw one-byte stream tags into text for messages. Each public Describe function passes its
 * byte to a private lookup, which returns a fixed name or nullptr, and then builds either the name
 * or an "unknown" phrase carrying the byte in hex. An unrecognised tag is therefore an ordinary
 * input here, not an error, and a caller can describe a byte before checking it. No state is kept
 * between calls.
 */
#include "platform/storage/NrbfFormat.h"

#include <cstdio>

namespace tt::storage::nrbf {
namespace {

// The tag is promoted to int for the variadic call, so %02x prints it as a number, not a
// character. The result is always four characters plus the terminator, which fits in the 8-byte
// buffer: 99 gives "0x63".
std::string Hex(std::uint8_t tag) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", tag);
    return text;
}

// Casting any byte is well defined because RecordType has a fixed underlying type. A value with no
// enumerator, such as 18, matches no case and leaves the switch.
const char* RecordTypeName(std::uint8_t tag) {
    switch (static_cast<RecordType>(tag)) {
        case RecordType::SerializedStreamHeader:
            return "SerializedStreamHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // nullptr tells DescribeRecordType to use its "unknown" wording. The switch has no default, so
    // a compiler that checks enum switches can point out a newly added enumerator without a case.
    return nullptr;
}

// The names are string literals, so the returned pointer stays valid for the whole run and nobody
// frees it.
const char* BinaryTypeName(std::uint8_t tag) {
    switch (static_cast<BinaryType>(tag)) {
        case BinaryType::Primitive:
            return "Primitive";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass";
        case BinaryType::Class:
            return "Class";
        case BinaryType::ObjectArray:
            return "ObjectArray";
        case BinaryType::StringArray:
            return "StringArray";
        case BinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    return nullptr;
}

// The numbering has gaps: 0 and 4 match no case and give nullptr. PrimitiveType::Null is a real
// tag (17) and gives the text "Null", which is different from the nullptr result.
const char* PrimitiveTypeName(std::uint8_t tag) {
    switch (static_cast<PrimitiveType>(tag)) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    return nullptr;
}

}  // namespace

// Known records keep their hex value next to the name: 11 gives "MessageEnd (0x0b)", while 18
// gives "unknown record 0x12". The name is wrapped in std::string first because two C strings
// cannot be joined with +.
std::string DescribeRecordType(std::uint8_t tag) {
    const char* name = RecordTypeName(tag);
    return name ? std::string(name) + " (" + Hex(tag) + ")" : "unknown record " + Hex(tag);
}

// Unlike record types, a known type is shown by name alone; the hex value appears only for bytes
// above 7, the last enumerator.
std::string DescribeBinaryType(std::uint8_t tag) {
    const char* name = BinaryTypeName(tag);
    return name ? std::string(name) : "unknown type " + Hex(tag);
}

// Follows the same pattern as DescribeBinaryType, so 0 gives "unknown primitive 0x00".
std::string DescribePrimitiveType(std::uint8_t tag) {
    const char* name = PrimitiveTypeName(tag);
    return name ? std::string(name) : "unknown primitive " + Hex(tag);
}

}  // namespace tt::storage::nrbf
