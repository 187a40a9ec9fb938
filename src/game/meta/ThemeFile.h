#pragma once
// The themes file (content/themes.toml): one [[theme]] table a look, in rotation order.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/meta/ThemeSOS.h"

namespace tt::game {

struct ThemeRead {
    std::vector<std::shared_ptr<ThemeSOS>> themes;
    /// Every problem as "source:line: message", one a line; empty when the file is sound.
    std::string problems;
    bool ok() const { return problems.empty(); }
};

/// At most this many themes and this many bytes in a file.
inline constexpr int kMaxThemes = 32;
inline constexpr std::size_t kMaxThemeFileBytes = 64 * 1024;

/// Reads a themes text; `source` names it in problems. No themes unless every one is sound.
ThemeRead ReadThemeText(std::string_view text, const std::string& source);
ThemeRead ReadThemeFile(const std::filesystem::path& file);
/// content/themes.toml of the game.
std::filesystem::path DefaultThemeFile();

}  // namespace tt::game
