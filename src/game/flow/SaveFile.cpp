/*
 * Joins the codec to the disk and decides what happens when a save can't be read. LoadOrCreate
 * either returns the loaded record or takes a new one, and saves the new one only if the path is
 * free or the bad file has been moved away. Otherwise it clears isWritable, which makes later Save
 * calls refuse. It therefore has to run before the first Save, which by itself would replace an
 * unread file.
 */
#include "game/flow/SaveFile.h"

#include "game/flow/PlayerSaveCodec.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PersistentFolder.h"

namespace tt::game {

using namespace storage;

// Passes on whether a read error is transient: LoadOrCreate relies on that to choose between
// keeping the file and moving it aside.
Result<PlayerSaveRecord> LoadSave(const std::filesystem::path& path, Links links) {
    auto bytes = ReadFileBytes(path, kMaxReadBytes, links);
    if (!bytes) return Error{bytes.ErrorMessage(), bytes.IsTransientError()};
    return PlayerSaveCodec::Read(bytes.Value());
}

Status SaveSave(const std::filesystem::path& path, const PlayerSaveRecord& record, FileOps& ops) {
    return AtomicWriteFile(path, PlayerSaveCodec::Write(record), ops);
}

SaveFile::SaveFile(std::filesystem::path path, LogSink log, FileOps& ops, Clock clock)
    : path(std::move(path)), log(std::move(log)), ops(&ops), clock(std::move(clock)) {}

SaveLoadOutcome SaveFile::LoadOrCreate(const std::function<PlayerSaveRecord()>& makeNew) {
    SaveLoadOutcome outcome;
    if (!PathMayExist(path)) {
        outcome.status = SaveLoadStatus::Created;
    } else if (auto loaded = LoadSave(path, Links::Refuse)) {
        outcome.record = std::move(loaded.Value());
        return outcome;
    } else if (loaded.IsTransientError()) {
        // The contents may be fine, so the file stays put and saving is blocked for this object.
        isWritable = false;
        outcome.status = SaveLoadStatus::Kept;
        outcome.message = loaded.ErrorMessage();
        outcome.record = makeNew();
        if (log) {
            log(path.filename().string() + " could not be read (" + loaded.ErrorMessage() +
                "); it is kept as it is and this session's progress will not be saved");
        }
        return outcome;
    } else {
        std::string name = path.filename().string();
        const std::string& why = loaded.ErrorMessage();
        // Must come before the Save below, which writes to the same path and would replace the
        // only copy.
        auto aside = MoveAside(path, clock(), *ops);
        if (!aside) {
            isWritable = false;
            outcome.status = SaveLoadStatus::Unwritable;
            outcome.message = why;
            outcome.record = makeNew();
            if (log) {
                log(name + " could not be read (" + why + ") nor moved aside (" + aside.ErrorMessage() +
                    "); playing with a new record that will not be saved");
            }
            return outcome;
        }
        outcome.status = SaveLoadStatus::MovedAside;
        outcome.movedAsidePath = aside.Value();
        outcome.message = why;
        if (log) {
            log(name + " could not be read (" + why + "); kept it as " + aside.Value().filename().string() +
                " and started a new save");
        }
    }
    outcome.record = makeNew();
    // A failed save leaves the status as it is, and its message doesn't displace the reason the
    // old file was unreadable.
    if (Status saved = Save(outcome.record); !saved && outcome.message.empty())
        outcome.message = saved.ErrorMessage();
    return outcome;
}

Status SaveFile::Save(const PlayerSaveRecord& record) {
    std::string name = path.filename().string();
    if (!isWritable) return Error{name + " is not saved: the file that could not be read is kept"};
    Status status = Status::Ok();
    // A bare file name has no parent, so there is no folder to ensure.
    if (path.has_parent_path()) status = PersistentFolder(path.parent_path()).Ensure();
    if (status) status = SaveSave(path, record, *ops);
    // Counts as success for the caller, since the new record is what the next load will find.
    if (!status && status.TookEffect()) {
        // The new file is in place; only its durability across a power cut is in doubt.
        if (log) log(name + " saved; " + status.ErrorMessage());
        return Status::Ok();
    }
    if (!status && log) log(name + " could not be saved: " + status.ErrorMessage());
    return status;
}

}  // namespace tt::game
