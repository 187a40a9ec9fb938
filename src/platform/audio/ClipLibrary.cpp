/*
 * Maps plain names to WAV files in one folder and shares the decoded clips. Load checks the cache,
 * then the name, the file, its bytes and its format, and each failure returns its own message
 * without touching the cache. Find wraps Load and drops the reason.
 */
#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/audio/WavCodec.h"
#include "platform/storage/AtomicFile.h"

namespace tt {

namespace {
// Clips are a few seconds of 16-bit mono; anything near this is not one of ours.
constexpr size_t kMaxClipBytes = 64u << 20;

// Separators are refused because a name such as `../click` would lead out of the folder, and a NUL
// could cut the path short in system calls.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}
}  // namespace

ClipLibrary::ClipLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ClipLibrary::DefaultFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TT_SOUNDS_DIR"); env && *env) return env;
    return TT_SOUNDS_DIR;
}

Result<ClipRef> ClipLibrary::Load(std::string_view name) {
    // The map's std::less<> lets a string_view be looked up without building a string. Checking
    // the cache before the name is fine, since only names that passed the check are ever stored.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (!IsPlainName(name)) return Error{"sound clip name \"" + std::string(name) + "\" is not a plain name"};
    const auto path = folder_ / (std::string(name) + ".wav");
    std::error_code ec;
    // With an error code, a missing or unreadable path yields false instead of an exception.
    if (!std::filesystem::is_regular_file(path, ec))
        return Error{"sound clip \"" + std::string(name) + "\" not found: no file " + path.string()};
    auto bytes = storage::ReadFileBytes(path, kMaxClipBytes);
    if (!bytes) return Error{"sound clip \"" + std::string(name) + "\": " + bytes.ErrorMessage()};
    auto clip = DecodeWav(bytes.Value(), std::string(name));
    if (!clip) return Error{clip.ErrorMessage() + " (" + path.string() + ")"};
    ClipRef ref = std::make_shared<const AudioClip>(std::move(clip.Value()));
    cache_.emplace(std::string(name), ref);
    return ref;
}

ClipRef ClipLibrary::Find(std::string_view name) {
    auto r = Load(name);
    return r ? r.Value() : nullptr;
}

std::vector<std::string> ClipLibrary::AvailableNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error midway ends the walk with
    // the names found so far.
    for (auto it = std::filesystem::directory_iterator(folder_, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // The stem is what Load expects: `click.wav` is listed as `click`.
        if (it->path().extension() == ".wav") names.push_back(it->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tt
