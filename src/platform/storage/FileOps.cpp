/*
 * Forwards each file operation to one POSIX call, leaving errno and retries to the caller.
 */
#include "platform/storage/FileOps.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace tt::storage {

int PosixFileOps::CreateExclusive(const std::filesystem::path& path) {
    // O_EXCL makes the existence check and the creation one step, so two writers cannot get the
    // same file. The umask may narrow 0644.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

ssize_t PosixFileOps::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int PosixFileOps::Sync(int fd) {
    return ::fsync(fd);
}

int PosixFileOps::Close(int fd) {
    return ::close(fd);
}

int PosixFileOps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str());
}

int PosixFileOps::OpenFolder(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int PosixFileOps::Remove(const std::filesystem::path& path) {
    return ::unlink(path.c_str());
}

FileOps& DefaultFileOps() {
    // Built on first use and shared; it holds no state.
    static PosixFileOps ops;
    return ops;
}

}  // namespace tt::storage
