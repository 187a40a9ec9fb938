#include "platform/services/EventLog.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace tt::services {

Status EventLog::OpenFile(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return Error{"event log: the data folder " + folder.string() + " does not exist"};
    const auto path = folder / kFileName;
    std::ofstream f(path, std::ios::binary | std::ios::app);
    if (!f) return Error{"event log: cannot open " + path.string() + " for appending"};
    file_ = std::move(f);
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
    if (file_.is_open()) {
        file_ << Dump(line) << '\n';
        file_.flush();
        if (!file_ && !writeFailed_) {
            writeFailed_ = true;  // one line, not one per call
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
