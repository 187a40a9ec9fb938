#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "game/flow/PlayerSaveRecord.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileOps.h"
#include "platform/storage/LogSink.h"
#include "platform/storage/Result.h"

namespace tt::game {

/// Reads and decodes a save file. A missing file is an error too ("no such file").
storage::Result<PlayerSaveRecord> LoadSave(const std::filesystem::path& path,
                                           storage::Links links = storage::Links::Follow);

/// Encodes `record` and replaces the file atomically (the folder must exist).
storage::Status SaveSave(const std::filesystem::path& path, const PlayerSaveRecord& record,
                         storage::FileOps& ops = storage::DefaultFileOps());

/// How LoadOrCreate found the file.
enum class SaveLoadStatus {
    Loaded,      ///< read as it was
    Created,     ///< there was no file; the new record was saved
    MovedAside,  ///< unreadable; kept under movedAsidePath, the new record was saved
    Unwritable,  ///< unreadable and could not be moved aside; the new record is not saved (and won't be)
    Kept,        ///< could not be reached (permission, I/O, a link, not a file): kept as it is, and
                 ///< the new record is not saved this session
};

struct SaveLoadOutcome {
    SaveLoadStatus status = SaveLoadStatus::Loaded;
    PlayerSaveRecord record;
    std::filesystem::path movedAsidePath;
    /// Why the file could not be read, or why the new record could not be saved; empty otherwise.
    std::string message;
};

/// One save file with the recovery rule: a file that cannot be read is never overwritten. One that
/// was read and is malformed is moved aside (renamed with a timestamp) and play goes on with a new
/// record; one that could not be reached is left in place and play goes on without saving. Either
/// way with one log line. The file is never read through a symbolic link.
class SaveFile {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit SaveFile(std::filesystem::path path, storage::LogSink log = {},
                      storage::FileOps& ops = storage::DefaultFileOps(),
                      Clock clock = std::chrono::system_clock::now);

    /// Loads the record, or, when the file is missing or unreadable, takes `makeNew()` and saves it.
    SaveLoadOutcome LoadOrCreate(const std::function<PlayerSaveRecord()>& makeNew);

    /// Writes the record atomically, creating the folder if needed; logs a line on failure. Refused (without
    /// touching the disk) after LoadOrCreate returned Unwritable.
    storage::Status Save(const PlayerSaveRecord& record);

    const std::filesystem::path& Path() const { return path; }
    /// The calls later saves make.
    void UseFileOps(storage::FileOps& fileOps) { ops = &fileOps; }
    bool IsWritable() const { return isWritable; }

private:
    std::filesystem::path path;
    storage::LogSink log;
    storage::FileOps* ops;
    Clock clock;
    bool isWritable = true;
};

}  // namespace tt::game
