/*
 * Shared helpers for the storage tests: a temporary folder that can list its content, whole-file
 * reads and writes, and file operations that fail on demand. FailingFileOps passes calls on to the
 * real ones, so a test works on real files up to the chosen failure. It remembers which descriptor
 * belongs to the folder, because files and folders share the same sync and close calls.
 */
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "platform/storage/FileOps.h"

namespace tt::storage::test {

/// A fresh folder under the temp directory, removed with everything in it at the end of the test.
class TempFolder : public tt::test::TempFolder {
public:
    TempFolder() : tt::test::TempFolder("tt-storage") {}

    /// Names of everything directly inside, sorted.
    std::vector<std::string> List() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A file that cannot be opened gives an empty result, the same as an empty file.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces old content. The parent folder must exist, as ofstream creates files but not folders.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::uint8_t> Fixture(const std::string& name) {
    auto bytes = ReadBytes(std::filesystem::path(TT_FIXTURES_DIR) / "save" / name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used here.
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

/// Each system call an atomic write makes, in order.
enum class Step { CreateTemp, Write, SyncFile, CloseFile, Rename, OpenFolder, SyncFolder };

/// The real calls, except that the chosen step fails (a write fails after a first short chunk has
/// gone out, as on a full disk). Counts descriptors still open.
class FailingFileOps : public PosixFileOps {
public:
    // While this is empty, no failure is injected.
    std::optional<Step> failAt;
    std::size_t maxWriteChunk = SIZE_MAX;
    int openDescriptors = 0;
    int renames = 0;

    int CreateExclusive(const std::filesystem::path& path) override {
        if (failAt == Step::CreateTemp) return Fail(ENOSPC);
        int fd = PosixFileOps::CreateExclusive(path);
        if (fd >= 0) ++openDescriptors;
        return fd;
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        // The first write is let through with at most 3 bytes, so content must be longer than that
        // for the failure to show. The flag is not reset; later writes on this object fail at
        // once.
        if (failAt == Step::Write && hasWritten) return Fail(ENOSPC);
        hasWritten = true;
        std::size_t chunk = std::min(size, failAt == Step::Write ? std::size_t{3} : maxWriteChunk);
        return PosixFileOps::Write(fd, data, chunk);
    }
    int Sync(int fd) override {
        // Before the folder is opened folderFd is -1, so a valid descriptor counts as the file.
        if (failAt == (fd == folderFd ? Step::SyncFolder : Step::SyncFile)) return Fail(EIO);
        return PosixFileOps::Sync(fd);
    }
    int Close(int fd) override {
        bool isFolder = fd == folderFd;
        // The system reuses descriptor numbers; a stale one could make a later file look like the
        // folder.
        if (isFolder) folderFd = -1;
        --openDescriptors;
        // The descriptor is really closed before a failure is reported, so the injected error
        // leaks nothing.
        int rc = PosixFileOps::Close(fd);
        if (!isFolder && failAt == Step::CloseFile) return Fail(EIO);
        return rc;
    }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (failAt == Step::Rename) return Fail(EACCES);
        ++renames;
        return PosixFileOps::Rename(from, to);
    }
    int OpenFolder(const std::filesystem::path& path) override {
        if (failAt == Step::OpenFolder) return Fail(EACCES);
        folderFd = PosixFileOps::OpenFolder(path);
        if (folderFd >= 0) ++openDescriptors;
        return folderFd;
    }

private:
    // Reports failure as a system call does, with errno set and -1 returned.
    static int Fail(int err) {
        errno = err;
        return -1;
    }

    bool hasWritten = false;
    int folderFd = -1;
};

}  // namespace tt::storage::test
