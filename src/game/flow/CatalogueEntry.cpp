/*
 * Turns a TOML string or table into a level entry, keeping an intentionally empty entry apart from
 * a malformed one.
 */
#include "game/flow/CatalogueEntry.h"

namespace tt::game {

std::optional<std::shared_ptr<LevelSOS>> ReadCatalogueEntry(const toml::node& node) {
    if (const auto* s = node.as_string()) {
        // The result holds a null pointer here, which callers must tell apart from std::nullopt.
        if (s->get().empty()) return std::shared_ptr<LevelSOS>();
        auto sos = std::make_shared<LevelSOS>();
        sos->name = s->get();
        sos->InheretNameFromFile();
        return sos;
    }
    const auto* t = node.as_table();
    if (!t) return std::nullopt;
    auto name = (*t)["name"].value<std::string>();
    auto scene = (*t)["scene"].value<std::string>();
    if (!name || name->empty() || (scene && scene->empty())) return std::nullopt;
    // One unknown key rejects the whole entry, so a misspelled "scene" is not silently ignored.
    for (auto& [key, value] : *t)
        if (key.str() != "name" && key.str() != "scene") return std::nullopt;
    auto sos = std::make_shared<LevelSOS>();
    sos->name = *name;
    sos->sceneName = scene.value_or(*name);
    return sos;
}

}  // namespace tt::game
