#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/storage/FileOps.h"
#include "platform/storage/LogSink.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/Result.h"

namespace tt::storage {

/// Integer and string preferences under text keys, kept in one JSON object in "prefs.json" of the
/// data folder. The file is read once, when the store is made, and rewritten atomically on every
/// change. A file that was read and is malformed is moved aside (kept) and the store starts empty;
/// one that could not be reached (permission, I/O, a link, not a file) stays as it is and the store
/// starts empty without saving. A key whose value has the wrong type starts from its default alone.
class PreferenceStore {
public:
    static constexpr std::string_view kFileName = "prefs.json";
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// Loads the store; writes one line to `log` if an unreadable file had to be moved aside.
    explicit PreferenceStore(PersistentFolder folder, LogSink log = {}, FileOps& ops = DefaultFileOps(),
                             Clock clock = std::chrono::system_clock::now);

    bool HasKey(std::string_view key) const;
    /// The integer under `key`, or `defaultValue` when absent or holding a string.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// The string under `key`, or `defaultValue` when absent or holding an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Each change replaces whatever the key held and saves at once. A failed save keeps the value
    /// in memory, logs a line and returns the reason.
    Status SetInt(std::string_view key, std::int32_t value);
    Status SetString(std::string_view key, std::string_view value);
    Status DeleteKey(std::string_view key);
    /// Writes the whole store now.
    Status Save();

    /// False for the rest of the session when a file could not be reached or moved aside: the store
    /// then never writes, so that file is not overwritten.
    bool IsWritable() const { return isWritable; }
    std::filesystem::path FilePath() const { return folder.FilePath(kFileName); }

private:
    using Value = std::variant<std::int32_t, std::string>;

    void Load();
    Status Change(std::string_view key, Value value);

    PersistentFolder folder;
    LogSink log;
    FileOps* ops;
    Clock clock;
    std::map<std::string, Value, std::less<>> values;
    bool isWritable = true;
};

}  // namespace tt::storage
