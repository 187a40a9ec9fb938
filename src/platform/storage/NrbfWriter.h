#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/storage/NrbfFormat.h"

namespace tt::storage::nrbf {

/// Appends the format's primitive encodings (little-endian integers, length-prefixed UTF-8 strings)
/// to a byte buffer.
class NrbfWriter {
public:
    void Byte(std::uint8_t value) { bytes.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
    void Int32(std::int32_t value);
    void Int32s(std::span<const std::int32_t> values);
    /// Length as a 7-bit variable-length integer, then the bytes. Length must fit in an Int32.
    void String(std::string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    std::vector<std::uint8_t> Take() { return std::move(bytes); }

private:
    std::vector<std::uint8_t> bytes;
};

}  // namespace tt::storage::nrbf
