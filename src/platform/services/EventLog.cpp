#include "platform/services/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/core/Log.h"

namespace tt::services {

EventLog::~EventLog() {
    if (fd_ >= 0) ::close(fd_);
}

Status EventLog::OpenFile(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return Error{"event log: the data folder " + folder.string() + " does not exist"};
    const auto path = folder / kFileName;
    // Never through a link (it would write outside the data folder, or create a link's target)
    // and never waiting on a pipe; only a regular file is appended to.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return Error{"event log: cannot open " + path.string() + " for appending: " + std::strerror(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{"event log: " + path.string() + " is not a regular file"};
    }
    if (st.st_size > 0) {
        // The last line ends with a line break unless a write was cut short; cut it back to the
        // last whole line so the next event starts a line of its own.
        const off_t size = st.st_size;
        off_t keep = size;
        char c = 0;
        for (off_t at = size - 1; at >= 0; --at) {
            if (::pread(fd, &c, 1, at) != 1) break;
            if (c == '\n') break;
            keep = at;
        }
        if (keep < size && ::ftruncate(fd, keep) == 0)
            Log::Info("event log: cut a torn last line of " + std::to_string(size - keep) + " bytes from " +
                      path.string());
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    path_ = path;
    writeFailed_ = false;
    return Status::Ok();
}

void EventLog::Record(std::string_view sdk, std::string_view call, const Json& args) {
    Json line = Json::object();
    line["sdk"] = std::string(sdk);
    line["call"] = std::string(call);
    if (args.is_object())
        for (auto it = args.begin(); it != args.end(); ++it) line[it.key()] = it.value();
    if (fd_ >= 0) {
        const std::string text = Dump(line) + '\n';
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done < text.size()) {
            // Stop at the torn line: a later write would run on from it. The next start cuts it.
            writeFailed_ = true;
            ::close(fd_);
            fd_ = -1;
            Log::Error("event log: writing " + path_.string() + " failed; calls are kept in memory only");
        }
    }
    calls_.push_back(std::move(line));
}

std::vector<Json> EventLog::CallsOf(std::string_view sdk) const {
    std::vector<Json> out;
    for (const auto& c : calls_)
        if (c["sdk"] == sdk) out.push_back(c);
    return out;
}

std::vector<std::string> EventLog::Lines() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& c : calls_) out.push_back(Dump(c));
    return out;
}

Json EventLog::Number(float v) {
    if (!std::isfinite(v)) return nullptr;  // JSON has no NaN or infinity
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return static_cast<double>(v);
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

std::string EventLog::Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tt::services
