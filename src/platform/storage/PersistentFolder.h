#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/Result.h"

namespace tt::storage {

/// The app's persistent data folder. Resolving it only computes the path; the folder is created the
/// first time Ensure() is called (before the first write).
class PersistentFolder {
public:
    /// Reads an environment variable; empty optional when unset.
    using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

    explicit PersistentFolder(std::filesystem::path path) : path(std::move(path)) {}

    /// `explicitDir` (from --data-dir) if not empty, else $XDG_DATA_HOME/trooptrain (when absolute),
    /// else $HOME/.local/share/trooptrain. Fails only when none of them is available.
    static Result<PersistentFolder> Resolve(const std::filesystem::path& explicitDir, const EnvLookup& env);
    static Result<PersistentFolder> Resolve(const std::filesystem::path& explicitDir);

    const std::filesystem::path& Path() const { return path; }
    /// Path of a file directly inside the folder.
    std::filesystem::path FilePath(std::string_view name) const { return path / name; }
    /// Creates the folder and its parents if missing.
    Status Ensure() const;

private:
    std::filesystem::path path;
};

}  // namespace tt::storage
