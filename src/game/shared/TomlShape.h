#pragma once
// The TOML parser recurses on dotted keys and nested values; data files are checked against these
// limits before they are parsed, so a hostile file is refused with a message instead of
// exhausting the stack.

#include <toml++/toml.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tt::game {

/// Parts of one dotted key (`a.b.c` is 3), and brackets and braces open at once.
inline constexpr int kMaxTomlKeyParts = 8;
inline constexpr int kMaxTomlNesting = 8;

struct ShapeProblem {
    int line = 0;
    std::string message;
};

/// Line and message of the first place where `text` nests keys or values deeper than the limits,
/// found without parsing. Empty when within them.
std::optional<ShapeProblem> CheckTextShape(std::string_view text);

/// Checks the size and shape of `text` (named `source` in messages) and parses it into `out`.
/// Empty on success, else the line and why.
std::optional<ShapeProblem> ParseTomlText(std::string_view text, const std::string& source,
                                          std::size_t maxBytes, toml::table& out);

/// Reads a TOML file of at most `maxBytes` (a regular file; never blocks on a pipe), checks its
/// shape and parses it into `out`. Empty on success, else the line and why.
std::optional<ShapeProblem> ParseTomlFile(const std::filesystem::path& file, std::size_t maxBytes,
                                          toml::table& out);

/// The problem as a reader reports it: "SOURCE:LINE: message" and a line break.
inline std::string ProblemLine(const std::string& source, const ShapeProblem& p) {
    return source + ":" + std::to_string(p.line) + ": " + p.message + "\n";
}

}  // namespace tt::game
