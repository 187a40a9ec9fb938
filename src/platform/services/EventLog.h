#pragma once
// Every call made to a stand-in service, in order: kept in memory for tests and appended as one
// JSON object a line to events.jsonl in the data folder. Each line holds "sdk" (which service),
// "call" (the operation) and the call's arguments by name, keys in that order.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace tt::services {

using Json = nlohmann::ordered_json;

class EventLog {
public:
    static constexpr std::string_view kFileName = "events.jsonl";

    /// Records in memory only until OpenFile.
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// Appends from now on to <folder>/events.jsonl, which is created when missing; lines already
    /// there are kept, and a torn last line (a write cut short by a full disk or a kill) is cut off
    /// with one log line. Fails when the folder is missing or the file cannot be opened; never
    /// through a symbolic link and never blocking on a pipe.
    Status OpenFile(const std::filesystem::path& folder);
    bool hasFile() const { return fd_ >= 0; }
    const std::filesystem::path& filePath() const { return path_; }

    /// Records one call: {"sdk": sdk, "call": call, ...args}. The line is on disk when this returns;
    /// a failed write logs one line and the log goes on in memory.
    void Record(std::string_view sdk, std::string_view call, const Json& args = Json::object());

    /// Every recorded call, oldest first.
    const std::vector<Json>& calls() const { return calls_; }
    /// The recorded calls of one service.
    std::vector<Json> CallsOf(std::string_view sdk) const;
    /// The calls as the lines written to the file.
    std::vector<std::string> Lines() const;
    void Clear() { calls_.clear(); }

    /// A JSON number for a float argument, written the shortest way that reads back as the float
    /// (0.1f is 0.1, not 0.10000000149011612).
    static Json Number(float v);
    /// The text of one line: compact, UTF-8, invalid bytes replaced rather than failing.
    static std::string Dump(const Json& j);

private:
    std::vector<Json> calls_;
    int fd_ = -1;
    std::filesystem::path path_;
    bool writeFailed_ = false;
};

}  // namespace tt::services
