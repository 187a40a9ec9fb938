#pragma once

#include <cstddef>
#include <filesystem>

#include <sys/types.h>

namespace tt::storage {

/// The file-system calls that an atomic write makes, each with POSIX conventions (−1 and errno on
/// failure). Tests wrap the real implementation to fail any one step.
class FileOps {
public:
    virtual ~FileOps() = default;

    /// Creates a new file for writing; fails with EEXIST when the name is taken. Returns a descriptor.
    virtual int CreateExclusive(const std::filesystem::path& path) = 0;
    /// Writes up to size bytes; may write fewer.
    virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
    /// Flushes the file's data and metadata to the device.
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    /// Replaces `to` by `from` in one step.
    virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    /// Opens a folder so that Sync can make a rename inside it durable.
    virtual int OpenFolder(const std::filesystem::path& path) = 0;
    virtual int Remove(const std::filesystem::path& path) = 0;
};

/// The real calls.
class PosixFileOps : public FileOps {
public:
    int CreateExclusive(const std::filesystem::path& path) override;
    ssize_t Write(int fd, const void* data, std::size_t size) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int OpenFolder(const std::filesystem::path& path) override;
    int Remove(const std::filesystem::path& path) override;
};

/// A shared PosixFileOps.
FileOps& DefaultFileOps();

}  // namespace tt::storage
