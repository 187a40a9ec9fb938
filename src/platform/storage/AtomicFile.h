#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/storage/FileOps.h"
#include "platform/storage/Result.h"

namespace tt::storage {

/// Files we read whole are small; anything larger is treated as unreadable rather than loaded.
inline constexpr std::size_t kMaxReadBytes = 16u << 20;

/// Replaces `path` with `data` so that a crash or failure at any point leaves either the old file or
/// the new one, never a mix: temporary file in the same folder, write, fsync, close, rename, fsync
/// the folder. On failure before the rename the temporary file is removed and the old file is
/// untouched; a failure after it (syncing the folder) is reported with the new file in place.
Status AtomicWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                       FileOps& ops = DefaultFileOps());

/// True when something exists at `path`, or when that cannot be told (so callers never overwrite it).
bool PathMayExist(const std::filesystem::path& path);

/// How a file may be reached: the data folder's files never through a symbolic link.
enum class Links { Follow, Refuse };

/// Reads a whole regular file of at most maxBytes. Never blocks: a pipe, a device or a folder is
/// refused before anything is read. Errors of reaching the file are transient (Error::isTransient);
/// a missing file, or one over maxBytes, is not.
Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                std::size_t maxBytes = kMaxReadBytes,
                                                Links links = Links::Follow);

/// Removes the temporary files AtomicWriteFile leaves when the process dies before its rename
/// (".NAME.tmp-PID-N-M") from `folder`; returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

/// Renames an unreadable file to "<name>.unreadable-YYYYMMDD-HHMMSS" (UTC, with "-2", "-3", ...
/// appended if taken) so that it is kept. Returns the new path.
Result<std::filesystem::path> MoveAside(
    const std::filesystem::path& path,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
    FileOps& ops = DefaultFileOps());

}  // namespace tt::storage
