/*
 * Builds the byte layouts that NrbfReader decodes, by appending to one growing buffer that Take()
 * hands over.
 */
#include "platform/storage/NrbfWriter.h"

#include <cassert>
#include <limits>

namespace tt::storage::nrbf {

void NrbfWriter::Int32(std::int32_t value) {
    auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

void NrbfWriter::Int32s(std::span<const std::int32_t> values) {
    bytes.reserve(bytes.size() + values.size() * 4);
    for (std::int32_t v : values) Int32(v);
}

void NrbfWriter::String(std::string_view text) {
    assert(text.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
           "string too long for the format");
    auto length = static_cast<std::uint32_t>(text.size());
    // The body runs at least once, so an empty string still gets its zero length byte. Low groups
    // go first with 0x80 meaning more follow: 300 becomes ac 02.
    do {
        std::uint8_t low = length & 0x7f;
        length >>= 7;
        Byte(length != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
    } while (length != 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace tt::storage::nrbf
