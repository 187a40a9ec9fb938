#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tt::storage::nrbf {

/// A bounded cursor over untrusted bytes. Every read checks what remains; the first failure is kept
/// (with its byte offset) and every later read returns zero values, so callers check Failed() before
/// acting on what they read. Nothing is allocated beyond what the remaining bytes can hold.
class NrbfReader {
public:
    explicit NrbfReader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    std::uint8_t Byte(std::string_view what);
    std::int32_t Int32(std::string_view what);
    /// `count` little-endian Int32 values; fails (at `countAt`, where the count was read) if count is
    /// negative or more than the bytes left can hold.
    std::vector<std::int32_t> Int32s(std::int32_t count, std::string_view what, std::size_t countAt);
    /// A length-prefixed string (7-bit variable-length length, at most 5 bytes and at most INT32_MAX).
    std::string String(std::string_view what);

    /// Records a failure at the current offset (only the first one is kept).
    void Fail(std::string_view message);
    /// Records a failure at a given offset (only the first one is kept).
    void FailAt(std::size_t at, std::string_view message);

    bool Failed() const { return !error.empty(); }
    /// "at byte N: message" of the first failure.
    const std::string& ErrorMessage() const { return error; }
    std::size_t Offset() const { return offset; }
    std::size_t Remaining() const { return bytes.size() - offset; }

private:
    bool Need(std::size_t count, std::string_view what);

    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::string error;
};

}  // namespace tt::storage::nrbf
