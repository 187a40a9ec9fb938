/*
 * Keeps preferences in a map that mirrors one JSON file. The constructor calls Load, which fills
 * the map or leaves it empty and decides whether saving is allowed. Getters read only the map;
 * setters go through Change, which updates the map and then calls Save to write the whole file
 * again. isWritable links the two ends: once Load clears it, Save refuses for the life of the
 * store, while changes still work in memory.
 */
#include "platform/storage/PreferenceStore.h"

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"

namespace tt::storage {
namespace {

using Json = nlohmann::json;

/// The log gets plain ASCII: other bytes as \xNN.
std::string Printable(std::string_view text) {
    std::string clean;
    for (unsigned char c : text) {
        // Tab, newline and 0x7f fall outside this range and are escaped, so the text stays on one
        // log line. A backslash is printable and passes unchanged.
        if (c >= 0x20 && c < 0x7f) {
            clean += static_cast<char>(c);
        } else {
            // An escape takes four characters and a terminator; byte 0xC3 becomes \xC3. The
            // unsigned loop variable keeps high bytes from being sign-extended.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            clean += hex;
        }
    }
    return clean;
}

std::string ParseMessage(const std::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; the rest says where and why.
    std::string text = e.what();
    // Both tests must hold before anything is cut, so messages thrown by Load itself, which lack
    // the tag, stay whole.
    if (auto end = text.find("] "); text.starts_with("[json.exception") && end != std::string::npos) {
        text.erase(0, end + 2);
    }
    // The message quotes the bytes it stopped at, which may be anything.
    return Printable(text);
}

}  // namespace

// Only the address of ops is kept, so that object must outlive the store. Load runs in the body,
// after all members are set, because it uses folder, log, ops and clock.
PreferenceStore::PreferenceStore(PersistentFolder folder, LogSink log, FileOps& ops, Clock clock)
    : folder(std::move(folder)), log(std::move(log)), ops(&ops), clock(std::move(clock)) {
    Load();
}

// Ends in one of four ways: no file, so the store starts empty and writable; a good file, so the
// map is filled; a bad file moved aside, so it is empty and writable; or a file that has to stay
// in place, so it is empty and not writable.
void PreferenceStore::Load() {
    std::filesystem::path path = FilePath();
    if (!PathMayExist(path)) return;

    // Stays empty on success; a reason set here leads to the move-aside step below.
    std::string why;
    std::map<std::string, Value, std::less<>> loaded;
    std::string name(kFileName);
    if (auto bytes = ReadFileBytes(path, kMaxReadBytes, Links::Refuse); !bytes) {
        if (bytes.IsTransientError()) {
            // Not reached, so not known to be bad: kept as it is, and never overwritten this run.
            isWritable = false;
            if (log) {
                log(name + " could not be read (" + bytes.ErrorMessage() +
                    "); it is kept as it is and preferences start empty and will not be saved");
            }
            return;
        }
        why = bytes.ErrorMessage();
    } else {
        try {
            // Only a flat object is valid; refusing nesting early also bounds the parser's work.
            Json::parser_callback_t flatOnly = [](int depth, Json::parse_event_t event, Json&) {
                // The outermost value has depth 0, so {"a": 1} passes while {"a": {}} throws at
                // depth 1. A top-level array gets through this test and is refused by is_object()
                // after parsing.
                if (depth > 0 && (event == Json::parse_event_t::object_start ||
                                  event == Json::parse_event_t::array_start)) {
                    throw std::runtime_error("nested objects or arrays are not allowed");
                }
                return true;
            };
            Json doc = Json::parse(bytes.Value().begin(), bytes.Value().end(), flatOnly);
            if (!doc.is_object()) throw std::runtime_error("the file does not hold a JSON object");
            for (auto& [key, value] : doc.items()) {
                if (value.is_string()) {
                    loaded.emplace(key, value.get<std::string>());
                } else if (value.is_number_integer() && value >= std::numeric_limits<std::int32_t>::min() &&
                           value <= std::numeric_limits<std::int32_t>::max()) {
                    // A number written with a fraction, such as 1.0, counts as floating point in
                    // the library and does not reach this branch.
                    loaded.emplace(key, value.get<std::int32_t>());
                } else if (log) {
                    // One bad value costs that key alone; the next save drops it from the file.
                    log(name + ": \"" + Printable(key) +
                        "\" is neither a 32-bit integer nor a string; that key starts from its default");
                }
            }
        } catch (const std::exception& e) {
            why = ParseMessage(e);
        }
    }

    if (why.empty()) {
        // The map is replaced only after the whole document was accepted, so a failure cannot
        // leave half-loaded preferences.
        values = std::move(loaded);
        return;
    }
    // On success the original name is free and isWritable stays true, so the next save creates a
    // fresh file.
    auto aside = MoveAside(path, clock(), *ops);
    if (aside) {
        if (log) {
            log(name + " could not be read (" + why + "); kept it as " + aside.Value().filename().string() +
                " and started with empty preferences");
        }
    } else {
        // The bad file still has the original name, and a save would replace it.
        isWritable = false;
        if (log) {
            log(name + " could not be read (" + why + ") nor moved aside (" + aside.ErrorMessage() +
                "); preferences start empty and will not be saved");
        }
    }
}

// Tells only whether the key exists, whatever its type: it can be true for a string key while
// GetInt returns the default.
bool PreferenceStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

// No conversion takes place: a stored string "5" gives defaultValue, not 5. The map's transparent
// comparator lets find take the string_view without building a string.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

Status PreferenceStore::Change(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it != values.end()) {
        // Variants are equal only when type and content both match, so setting the held value
        // again skips the file write, while replacing the integer 1 with the string "1" saves.
        if (it->second == value) return Status::Ok();
        it->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    return Save();
}

Status PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    return Change(key, value);
}

Status PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Change(key, std::string(value));
}

// Deleting an absent key succeeds without a write. If the save fails, the key stays deleted in
// memory.
Status PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return Status::Ok();
    values.erase(it);
    return Save();
}

Status PreferenceStore::Save() {
    std::string name(kFileName);
    if (!isWritable) return Error{name + " is not saved: the file that could not be read is kept"};

    // Starting from an explicit object makes an empty store write {} rather than null, which Load
    // would refuse.
    Json doc = Json::object();
    for (const auto& entry : values) {
        // The visit passes the held type on, so integers are written as JSON numbers and strings
        // as JSON strings, and Load gets the same types back.
        std::visit([&](const auto& v) { doc[entry.first] = v; }, entry.second);
    }
    // Replacing invalid UTF-8 keeps a bad string from one caller from making the whole file unwritable.
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    Status status = folder.Ensure();
    if (status) {
        status = AtomicWriteFile(
            FilePath(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), *ops);
    }
    // An error that still took effect counts as a save: its message goes to the log, but the
    // caller gets Ok.
    if (!status && status.TookEffect()) {
        if (log) log(name + " saved; " + status.ErrorMessage());
        return Status::Ok();
    }
    if (!status && log) log(name + " could not be saved: " + status.ErrorMessage());
    return status;
}

}  // namespace tt::storage
