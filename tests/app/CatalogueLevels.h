#pragma once
// The scene names of the shipped catalogue, in play order: normal, boss, then bonus levels.

#include <toml++/toml.h>
#include <filesystem>
#include <string>
#include <vector>

namespace tt::test {

inline const std::filesystem::path kShippedLevels =
    std::filesystem::path(TT_SOURCE_DIR) / "content" / "levels";

inline std::vector<std::string> CatalogueLevels() {
    std::vector<std::string> out;
    const toml::table catalogue = toml::parse_file((kShippedLevels / "catalogue.toml").string());
    for (const char* list : {"normal", "boss", "bonus"})
        if (const toml::array* names = catalogue[list].as_array())
            for (const auto& name : *names)
                if (auto s = name.value<std::string>()) out.push_back(*s);
    return out;
}

}  // namespace tt::test
