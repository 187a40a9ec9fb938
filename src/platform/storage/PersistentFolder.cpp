/*
 * Chooses the data folder from an explicit path or the environment, and creates it only on
 * request. The environment lookup is passed in, so the choice can be exercised without changing
 * the process environment.
 */
#include "platform/storage/PersistentFolder.h"

#include <cstdlib>
#include <system_error>

namespace tt::storage {
namespace {

constexpr std::string_view kAppFolder = "trooptrain";

// The name is copied because getenv needs a terminated string, which a string_view does not
// promise. A variable that is set but empty comes back as an empty string, not nullopt, so Resolve
// tests for both.
std::optional<std::string> SystemEnv(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

Result<PersistentFolder> PersistentFolder::Resolve(const std::filesystem::path& explicitDir,
                                                   const EnvLookup& env) {
    // An explicit folder is used exactly as given, without kAppFolder appended and without looking
    // at the environment.
    if (!explicitDir.empty()) return PersistentFolder(explicitDir);
    // Relative values of XDG_DATA_HOME are invalid by the base-directory rules and are ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
        return PersistentFolder(std::filesystem::path(*xdg) / kAppFolder);
    }
    if (auto home = env("HOME"); home && !home->empty()) {
        return PersistentFolder(std::filesystem::path(*home) / ".local" / "share" / kAppFolder);
    }
    return Error{"no data folder: neither --data-dir, XDG_DATA_HOME nor HOME is set"};
}

Result<PersistentFolder> PersistentFolder::Resolve(const std::filesystem::path& explicitDir) {
    return Resolve(explicitDir, SystemEnv);
}

Status PersistentFolder::Ensure() const {
    std::error_code ec;
    // The error_code overloads report problems without throwing. An existing folder, or a link to
    // one, returns here, so repeated calls create nothing.
    if (std::filesystem::is_directory(path, ec)) return Status::Ok();
    if (std::filesystem::exists(path, ec)) return Error{"data folder " + path.string() + " is not a folder"};
    std::filesystem::create_directories(path, ec);
    if (ec) return Error{"cannot create data folder " + path.string() + ": " + ec.message()};
    return Status::Ok();
}

}  // namespace tt::storage
