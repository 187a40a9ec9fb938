/*
 * Chooses which level scene to play next and fills the three lists it chooses from. LoadCatalogue
 * replaces the lists from a TOML file, all or none. For a choice, the player's fakeLevelNumber
 * gives the level type, and PlayerData turns its saved progress for that type into an index into
 * the matching list. PlayerData in turn asks ListOf for the list sizes, so the two depend on each
 * other through their shared instances. LoadLevel keeps the choice in loadedLevel and loads its
 * scene.
 */
#include "game/flow/LevelManager.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "game/flow/CatalogueEntry.h"
#include "game/flow/GameData.h"
#include "game/shared/TomlShape.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void LevelManager::Awake() {
    SingleInstance<LevelManager>::Claim(this, sharedInstance);
}

void LevelManager::OnDestroy() {
    SingleInstance<LevelManager>::Release(this, sharedInstance);
}

// The last digit decides: 10 and 20 are BOSS, 15 and 25 are BONUS. Level 5 stays NORMAL because
// bonus turns need n above 10.
LevelType LevelManager::LevelTypeFor(int n) {
    if (n % 10 == 0) return LevelType::BOSS;
    if (n % 10 == 5 && n > 10) return LevelType::BONUS;
    return LevelType::NORMAL;
}

LevelType LevelManager::GetNextLevelType() const {
    GameData* gd = GameData::sharedInstance.get();
    return LevelTypeFor(gd ? gd->playerDataInstance.fakeLevelNumber : 1);
}

const LevelManager::LevelList& LevelManager::ListOf(LevelType t) const {
    switch (t) {
        case LevelType::BOSS:
            return bossLevels;
        case LevelType::BONUS:
            return bonusLevels;
        default:
            return levels;
    }
}

std::shared_ptr<LevelSOS> LevelManager::GetNextLevelSOS() {
    // The override gets a fresh asset that is in no list, so it works with an empty catalogue and
    // ignores the player's progress.
    if (!levelOverride.empty()) {
        auto sos = std::make_shared<LevelSOS>();
        sos->name = sos->sceneName = levelOverride;
        return sos;
    }
    if (levels.empty()) {
        Log::Info("The level catalogue has no normal level");
        return nullptr;
    }
    LevelType t = GetNextLevelType();
    if (ListOf(t).empty()) {
        // A catalogue without boss or bonus levels still plays: those turns use a normal level.
        Log::Info(std::string("No ") + ToString(t) + " level in the catalogue, playing a normal level");
        t = LevelType::NORMAL;
    }
    // Must follow the fallback above: the index belongs to the order of the type that is finally
    // played.
    GameData* gd = GameData::sharedInstance.get();
    int index = gd ? gd->playerDataInstance.GetCurrentLevel(t) : 0;
    const LevelList& list = ListOf(t);
    // A saved order can hold numbers from a longer catalogue; such an index plays the first entry
    // instead of reading past the end.
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    return list[static_cast<size_t>(index)];
}

void LevelManager::LoadLevel() {
    loadedLevel = GetNextLevelSOS();
    // With nothing to play, loadedLevel is left null and the current scene stays.
    if (!loadedLevel) return;
    Engine::Get().scenes().LoadScene(loadedLevel->sceneName);
}

void LevelManager::RemoveBossLevelsFromList() {
    Log::Info("RemoveBossLevelsFromList");
    // The index moves on only when an entry is kept, since erasing shifts the next entry into slot
    // i. Null entries are dropped too, which also keeps the name lookup below from dereferencing
    // null.
    for (size_t i = 0; i < levels.size();) {
        if (!levels[i]) {
            levels.erase(levels.begin() + static_cast<long>(i));
            continue;
        }
        std::string lower = levels[i]->name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // Matches a lowercased name that starts with "bos", so "Boss3" goes and "MiniBoss" stays.
        if (lower.rfind("bos", 0) == 0) {
            Log::Info("remove at " + std::to_string(i));
            levels.erase(levels.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

void LevelManager::InsertNull() {
    Log::Info("InsertNull");
    // The position is clamped to the list: with the default 32 and 20 levels, the null goes to the
    // end, at 20.
    size_t at = std::min(levels.size(), static_cast<size_t>(std::max(0, indexToInsertAtme)));
    levels.insert(levels.begin() + static_cast<long>(at), nullptr);
}

namespace {
constexpr std::size_t kMaxCatalogueBytes = 64 * 1024;
}

std::string LevelManager::LoadCatalogue(const std::filesystem::path& file) {
    std::ostringstream errors;
    const std::string where = file.string();
    toml::table doc;
    if (auto problem = ParseTomlFile(file, kMaxCatalogueBytes, doc)) {
        errors << ProblemLine(where, *problem);
        return errors.str();
    }
    const std::filesystem::path folder = file.parent_path();
    // Entries gather here first, so that a failure at any point leaves the live lists untouched.
    LevelList lists[3];
    const char* keys[3] = {"normal", "boss", "bonus"};
    for (auto& [key, node] : doc) {
        std::string_view k = key.str();
        if (k != "normal" && k != "boss" && k != "bonus")
            errors << where << ":" << node.source().begin.line << ": unknown key \"" << k
                   << "\" (expected normal, boss, bonus)\n";
    }
    for (int t = 0; t < 3; ++t) {
        const toml::node* node = doc.get(keys[t]);
        if (!node) continue;
        const toml::array* arr = node->as_array();
        if (!arr) {
            errors << where << ":" << node->source().begin.line << ": \"" << keys[t]
                   << "\" must be a list of level names\n";
            continue;
        }
        for (const toml::node& e : *arr) {
            auto entry = ReadCatalogueEntry(e);
            // Two levels of emptiness: no result means the entry has the wrong shape, while a
            // result holding null means an empty entry. Both are errors, so a loaded list has no
            // nulls.
            if (!entry) {
                errors << where << ":" << e.source().begin.line
                       << ": an entry is a level name or { name = \"...\", scene = \"...\" }\n";
                continue;
            }
            if (!*entry) {
                errors << where << ":" << e.source().begin.line
                       << ": an empty entry; name a level there or remove it\n";
                continue;
            }
            auto sos = *entry;
            // A missing level file is only recorded, so the remaining entries are still checked
            // and one run reports every problem.
            if (!std::filesystem::exists(folder / (sos->sceneName + ".toml")))
                errors << where << ":" << e.source().begin.line << ": no level file \"" << sos->sceneName
                       << ".toml\" next to the catalogue\n";
            lists[t].push_back(std::move(sos));
        }
    }
    // Reported only when nothing else went wrong, because a rejected entry may be the reason the
    // list is empty. Empty boss and bonus lists are accepted.
    if (lists[0].empty() && errors.str().empty())
        errors << where << ":1: the \"normal\" list must name at least one level\n";
    std::string out = errors.str();
    if (!out.empty()) return out;
    levels = std::move(lists[0]);
    bossLevels = std::move(lists[1]);
    bonusLevels = std::move(lists[2]);
    return {};
}

}  // namespace tt::game
