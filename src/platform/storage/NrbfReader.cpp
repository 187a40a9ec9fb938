/*
 * Decodes bytes, little-endian integers and length-prefixed strings from a span it does not own,
 * so the bytes must outlive the reader. Fixed-size reads pass through Need, which either confirms
 * the bytes are there or records an error; variable-size reads check their length before they
 * allocate. A non-empty error string is the failure flag that stops later reads.
 */
#include "platform/storage/NrbfReader.h"

#include <limits>

namespace tt::storage::nrbf {

// The "at byte" prefix keeps error non-empty even for an empty message, which Failed() depends on.
void NrbfReader::FailAt(std::size_t at, std::string_view message) {
    if (Failed()) return;
    error = "at byte " + std::to_string(at) + ": " + std::string(message);
}

void NrbfReader::Fail(std::string_view message) {
    FailAt(offset, message);
}

bool NrbfReader::Need(std::size_t count, std::string_view what) {
    if (Failed()) return false;
    // Comparing with Remaining() avoids the overflow that offset + count could have.
    if (count > Remaining()) {
        Fail("file ends inside " + std::string(what) + " (needs " + std::to_string(count) + " bytes, " +
             std::to_string(Remaining()) + " left)");
        return false;
    }
    return true;
}

std::uint8_t NrbfReader::Byte(std::string_view what) {
    if (!Need(1, what)) return 0;
    return bytes[offset++];
}

std::int32_t NrbfReader::Int32(std::string_view what) {
    if (!Need(4, what)) return 0;
    std::uint32_t u = 0;
    // The first byte is the lowest: 2c 01 00 00 gives 44 + 256 = 300. Working unsigned keeps the
    // shift into the top bit well defined.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    offset += 4;
    return static_cast<std::int32_t>(u);
}

std::vector<std::int32_t> NrbfReader::Int32s(std::int32_t count, std::string_view what, std::size_t countAt) {
    if (Failed()) return {};
    if (count < 0) {
        FailAt(countAt, std::string(what) + " has negative length " + std::to_string(count));
        return {};
    }
    auto n = static_cast<std::size_t>(count);
    // Dividing avoids overflow in n * 4. With 10 bytes left, at most 2 values pass.
    if (n > Remaining() / 4) {
        FailAt(countAt, std::string(what) + " length " + std::to_string(count) + " is more than the " +
                            std::to_string(Remaining()) + " bytes left can hold");
        return {};
    }
    std::vector<std::int32_t> values;
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) values.push_back(Int32(what));
    return values;
}

std::string NrbfReader::String(std::string_view what) {
    std::size_t start = offset;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        std::uint8_t b = Byte(what);
        if (Failed()) return {};
        // Four bytes supply 28 bits, so the fifth may add only 3. The mask also rejects its
        // continuation bit, which ends the loop here at the latest.
        if (i == 4 && (b & 0xf8) != 0) {
            FailAt(start, "length of " + std::string(what) + " is not a valid 7-bit encoded Int32");
            return {};
        }
        length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    if (length > Remaining()) {
        FailAt(start, "length " + std::to_string(length) + " of " + std::string(what) + " is more than the " +
                          std::to_string(Remaining()) + " bytes left");
        return {};
    }
    std::string text(reinterpret_cast<const char*>(bytes.data() + offset), length);
    offset += length;
    return text;
}

}  // namespace tt::storage::nrbf
