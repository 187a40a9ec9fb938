/*
 * Replaces, reads, cleans up and moves aside files on POSIX systems. AtomicWriteFile and MoveAside
 * go through FileOps so that single steps can be made to fail, while reading and cleanup call the
 * system directly. Temporary names tie two functions together: TempPathFor builds the pattern that
 * RemoveStaleTemporaries recognises, so both must change together.
 */
#include "platform/storage/AtomicFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tt::storage {
namespace {

std::string Describe(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

std::filesystem::path TempPathFor(const std::filesystem::path& path, unsigned attempt) {
    // The pid separates processes and the counter separates calls within one, also across threads.
    // A first call for save.json in process 812 gives ".save.json.tmp-812-0-0".
    static std::atomic<unsigned> counter{0};
    // Built by appending: g++ 12 at -O3 reports a false -Wrestrict for "literal" + std::string.
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
            std::to_string(attempt);
    // Same folder as the target, since a rename cannot cross file systems.
    return path.parent_path() / name;
}

}  // namespace

Status AtomicWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> data, FileOps& ops) {
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent path, and OpenFolder below needs a real folder.
    if (folder.empty()) folder = ".";

    std::filesystem::path temp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = TempPathFor(path, attempt);
        fd = ops.CreateExclusive(temp);
        // Only a taken name is worth another attempt; other errors would just repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Error{Describe("cannot create temporary file", temp, errno)};

    // Any failure before the rename only has to get rid of the temporary file.
    auto abandon = [&](const std::string& what, int err, bool isOpen) {
        // The error number comes in as an argument because Close and Remove may overwrite errno.
        // isOpen is false once Close has been called, so the descriptor is not closed twice.
        if (isOpen) ops.Close(fd);
        ops.Remove(temp);
        return Status(Error{Describe(what, temp, err)});
    };

    std::size_t done = 0;
    while (done < data.size()) {
        // A write may be short: of 10 bytes, 6 may go first, then done is 6 and the next call
        // offers the remaining 4.
        ssize_t n = ops.Write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write", errno, true);
        }
        // No progress and no errno; looping on could go on forever, so it counts as an I/O error.
        if (n == 0) return abandon("cannot write", EIO, true);
        done += static_cast<std::size_t>(n);
    }
    // Must precede the rename, or a crash could leave the final name on data that never reached
    // the disk.
    if (ops.Sync(fd) != 0) return abandon("cannot sync", errno, true);
    if (ops.Close(fd) != 0) return abandon("cannot close", errno, false);
    if (ops.Rename(temp, path) != 0) {
        int err = errno;
        ops.Remove(temp);
        return Error{"cannot rename " + temp.string() + " to " + path.string() + ": " + std::strerror(err)};
    }

    // The new file is in place; what remains is making the rename itself durable.
    int dirFd = ops.OpenFolder(folder);
    // The temporary name is gone by now, so there is nothing to remove. The error is marked as not
    // transient.
    if (dirFd < 0)
        return Error{Describe("wrote the file but cannot open its folder to sync it", folder, errno), false,
                     true};
    if (ops.Sync(dirFd) != 0) {
        int err = errno;
        ops.Close(dirFd);
        return Error{Describe("wrote the file but cannot sync its folder", folder, err), false, true};
    }
    ops.Close(dirFd);
    return Status::Ok();
}

bool PathMayExist(const std::filesystem::path& path) {
    std::error_code ec;
    // Does not follow links, so a dangling symbolic link counts as existing.
    std::filesystem::file_status st = std::filesystem::symlink_status(path, ec);
    // Only a missing file or a non-folder in the path proves absence; an error such as denied
    // permission answers true.
    if (ec) return ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
    return std::filesystem::exists(st);
}

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                                Links links) {
    // Non-blocking: opening a pipe for reading would otherwise wait for a writer forever.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) return Error{"a symbolic link (not followed)", true};
        return Error{std::strerror(err), err != ENOENT && err != ENOTDIR};
    }
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read.
    if (::fstat(fd, &st) != 0) return Error{std::strerror(errno), true};
    if (!S_ISREG(st.st_mode)) return Error{"not a regular file", true};
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        return Error{"file is larger than " + std::to_string(maxBytes) + " bytes"};
    }

    // The size is fixed here: bytes appended later are not read, and a file that shrinks gives a
    // shorter result.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error{std::strerror(errno), true};
        }
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    int removed = 0;
    // The error_code forms do not throw; a missing folder simply gives 0.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The last ".tmp-" counts, as the file's own name may contain one too. At position 0 there
        // would be no name before it.
        const size_t tmp = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp == 0) continue;
        // Three numbers after ".tmp-": pid, counter, attempt.
        int dashes = 0;
        bool digits = true;
        for (size_t i = tmp + 5; i < name.size(); ++i) {
            if (name[i] == '-')
                ++dashes;
            else if (!std::isdigit(static_cast<unsigned char>(name[i])))
                digits = false;
        }
        // ".a.tmp-12-0-1" has two dashes and qualifies; ".a.tmp-12-0" has one and stays. Links and
        // folders stay as well.
        if (!digits || dashes != 2 || it->symlink_status(ec).type() != std::filesystem::file_type::regular)
            continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                        std::chrono::system_clock::time_point now, FileOps& ops) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);

    std::string base = path.string() + ".unreadable-" + stamp;
    for (int n = 1; n <= 100; ++n) {
        std::filesystem::path target = n == 1 ? base : base + "-" + std::to_string(n);
        // A rename would silently replace an existing target, so taken names are passed over:
        // first the base, then "-2" up to "-100".
        if (PathMayExist(target)) continue;
        if (ops.Rename(path, target) != 0) {
            return Error{"cannot move " + path.string() + " aside: " + std::strerror(errno)};
        }
        return target;
    }
    return Error{"cannot move " + path.string() + " aside: too many earlier copies named " + base};
}

}  // namespace tt::storage
