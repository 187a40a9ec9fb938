/*
 * Checks content files from the command line and reports through the given streams and an exit
 * status. RunValidate picks a reader by file name, with anything unrecognised treated as a level,
 * and each reader returns its problems as text, where empty means none. A catalogue gets a further
 * check that opens the levels it lists and compares their types with their lists.
 */
#include "game/content/LevelValidate.h"

#include <toml++/toml.h>

#include <filesystem>
#include <memory>

#include "game/content/LevelFile.h"
#include "game/content/LevelLimits.h"
#include "game/flow/CatalogueEntry.h"
#include "game/flow/LevelManager.h"
#include "game/meta/ThemeFile.h"
#include "game/shared/TomlShape.h"
#include "game/ui/LeaderboardProgressionData.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

/// Problems of a catalogue: its own, plus listed levels whose type is not their list's.
std::string CheckCatalogue(const std::filesystem::path& file) {
    LevelManager catalogue;
    std::string problems = catalogue.LoadCatalogue(file);
    // The comparison below runs only when the catalogue itself loads without problems.
    if (!problems.empty()) return problems;
    const std::filesystem::path folder = file.parent_path();
    toml::table doc;
    // Parsed a second time because the raw nodes carry the line numbers used in the messages.
    if (ParseTomlFile(file, LevelLimits::kMaxFileBytes, doc)) return problems;
    const std::pair<const char*, LevelType> lists[] = {
        {"normal", LevelType::NORMAL}, {"boss", LevelType::BOSS}, {"bonus", LevelType::BONUS}};
    for (auto& [key, type] : lists) {
        const toml::array* arr = doc.get_as<toml::array>(key);
        if (!arr) continue;
        for (const toml::node& e : *arr) {
            auto entry = ReadCatalogueEntry(e);
            if (!entry || !*entry) continue;
            const std::string name = (*entry)->sceneName;
            toml::table level;
            if (ParseTomlFile(folder / (name + ".toml"), LevelLimits::kMaxFileBytes, level))
                continue;  // the level's own check reports it
            // A level that states no type counts as NORMAL, so it is reported when listed under
            // boss or bonus.
            const std::string levelType = level["type"].value<std::string>().value_or("NORMAL");
            const std::string expected = EnumNames<LevelType>::names[static_cast<int>(type)];
            if (levelType != expected)
                problems += file.string() + ":" + std::to_string(e.source().begin.line) + ": \"" + name +
                            "\" is in the " + key + " list but its type is " + levelType + "\n";
        }
    }
    return problems;
}

}  // namespace

int RunValidate(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    if (files.empty()) {
        err << "validate: no files given\n";
        return 1;
    }
    std::unique_ptr<Engine> own;
    // An engine is created only if none exists, and is held at function scope so that it outlasts
    // every check.
    if (!Engine::Exists()) own = std::make_unique<Engine>();
    int bad = 0;
    for (const std::string& f : files) {
        const std::filesystem::path path(f);
        std::string problems;
        if (!std::filesystem::is_regular_file(path))
            problems = f + ":1: no such file\n";
        else if (path.filename() == "catalogue.toml")
            problems = CheckCatalogue(path);
        else if (path.filename() == "themes.toml")
            problems = ReadThemeFile(path).problems;
        else if (path.filename() == "leaderboard.toml")
            problems = ReadLeaderboardFile(path).problems;
        else
            problems = ReadLevelFile(path).Format(f);
        if (!problems.empty()) {
            // Counts files, not problems: a file with five problems adds one.
            ++bad;
            err << problems;
        }
    }
    out << "validate: " << files.size() << (files.size() == 1 ? " file" : " files") << ", "
        << (bad == 0 ? "no problems" : std::to_string(bad) + " with problems") << "\n";
    return bad == 0 ? 0 : 1;
}

}  // namespace tt::game
