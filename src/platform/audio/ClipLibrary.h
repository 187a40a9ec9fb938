#pragma once
// Clips by name from a folder of WAV files ("click" → <folder>/click.wav), loaded once and shared.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Result.h"

namespace tt {

class ClipLibrary {
public:
    explicit ClipLibrary(std::filesystem::path folder);

    /// $TT_SOUNDS_DIR when set, else the folder the build generated the clips into.
    static std::filesystem::path DefaultFolder();

    const std::filesystem::path& folder() const { return folder_; }

    /// The clip, or why there is none (missing file, bad name, malformed WAV). Successful loads are
    /// cached; failures are not, so a clip written later can still be found.
    Result<ClipRef> Load(std::string_view name);
    /// The clip or null; for callers that report a missing clip in their own words.
    ClipRef Find(std::string_view name);
    /// Names of the WAV files in the folder, sorted.
    std::vector<std::string> AvailableNames() const;

private:
    std::filesystem::path folder_;
    std::map<std::string, ClipRef, std::less<>> cache_;
};

}  // namespace tt
