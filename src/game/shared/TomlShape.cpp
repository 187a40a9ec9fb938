/*
 * Loads TOML in stages, each of which can stop with a line and a message: the size limit, a flat
 * scan for nesting, then the real parser. The scan in CheckTextShape uses a loop and an explicit
 * stack, so deep input can't exhaust the call stack there. It judges nothing but depth and leaves
 * other syntax errors to the parser, so passing it doesn't mean that the text is valid.
 */
#include "game/shared/TomlShape.h"

#include <vector>

#include "platform/storage/AtomicFile.h"

namespace tt::game {

std::optional<ShapeProblem> CheckTextShape(std::string_view text) {
    // A small lexer that knows only strings, comments, keys and brackets: enough to count the
    // parts of a dotted key and the depth of nested values before the parser recurses on them.
    int line = 1;
    // Dots count only in this state, so the one in `x = 1.5` is not taken for a key separator.
    bool inKey = true;        // before the '=' of a key-value pair, or inside a [table] header
    bool atLineStart = true;  // only blanks so far on this line
    bool inHeader = false;
    int parts = 1;
    // Its size is the current depth, and its last entry tells whether a comma starts a new key (in
    // '{') or just another element (in '[').
    std::vector<char> open;  // '[' and '{' of values
    const size_t n = text.size();
    auto tooDeep = [&]() -> std::optional<ShapeProblem> {
        return ShapeProblem{line, "values nested more than " + std::to_string(kMaxTomlNesting) + " deep"};
    };
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            // A line break ends a key-value pair only outside brackets; an array that runs over
            // several lines stays in value mode.
            if (open.empty()) {
                inKey = true;
                inHeader = false;
                parts = 1;
            }
            atLineStart = true;
            continue;
        }
        if (c == '#') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        // Strings are skipped whole, in keys as well as values, so the dots, brackets and '#'
        // inside them count for nothing: the key `"a.b".c` has two parts.
        if (c == '"' || c == '\'') {
            const bool triple = i + 2 < n && text[i + 1] == c && text[i + 2] == c;
            i += triple ? 3 : 1;
            while (i < n) {
                // Only double-quoted strings have escapes. In a single-quoted one the backslash is
                // an ordinary character, and the next quote closes the string.
                if (text[i] == '\\' && c == '"') {
                    i += 2;
                    continue;
                }
                if (text[i] == '\n') {
                    if (!triple) break;  // an unterminated string: the parser reports it
                    ++line;
                }
                if (text[i] == c && (!triple || (i + 2 < n && text[i + 1] == c && text[i + 2] == c))) {
                    i += triple ? 3 : 1;
                    // A closing triple quote may be followed by up to two more quotes of the value.
                    while (triple && i < n && text[i] == c) ++i;
                    break;
                }
                ++i;
            }
            atLineStart = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (inKey) {
            // The '{' switched to key mode, so the '}' of `{}` arrives here and not in the value
            // branch below.
            if (c == '}' && !open.empty() && open.back() == '{') {
                open.pop_back();  // an empty inline table
                inKey = false;
            } else if (c == '[' && atLineStart && open.empty()) {
                // Needs the start of a line and no open value. The second '[' of `[[name]]`
                // matches no case and is passed over.
                inHeader = true;
            } else if (c == '.') {
                // Parts start at 1 and each dot adds one: `a.b.c` reaches 3, seven dots make the
                // permitted 8, and the eighth dot is refused.
                if (++parts > kMaxTomlKeyParts)
                    return ShapeProblem{
                        line, "a dotted key of more than " + std::to_string(kMaxTomlKeyParts) + " parts"};
            } else if (c == '=' && !inHeader) {
                inKey = false;
                // Of the two brackets in `]]` only the last one ends the header, as the first
                // still has a ']' after it.
                parts = 1;
            } else if (c == ']' && inHeader && (i + 1 >= n || text[i + 1] != ']')) {
                inHeader = false;
                inKey = false;
                parts = 1;
            }
            atLineStart = false;
            ++i;
            continue;
        }
        if (c == '[' || c == '{') {
            open.push_back(c);
            // Checked after the push, so eight open brackets pass and the ninth is refused. `x =
            // [[{a = 1}]]` reaches a depth of 3.
            if (static_cast<int>(open.size()) > kMaxTomlNesting) return tooDeep();
            if (c == '{') {
                inKey = true;
                parts = 1;
            }
        } else if ((c == ']' || c == '}') && !open.empty()) {
            // Pops without comparing the kinds of bracket; a mismatch is the parser's to report.
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back() == '{') {
            inKey = true;
            parts = 1;
        }
        atLineStart = false;
        ++i;
    }
    return std::nullopt;
}

std::optional<ShapeProblem> ParseTomlText(std::string_view text, const std::string& source,
                                          std::size_t maxBytes, toml::table& out) {
    if (text.size() > maxBytes)
        return ShapeProblem{1, "the file is larger than " + std::to_string(maxBytes) + " bytes"};
    // Has to run before toml::parse, which recurses on the nesting this check limits.
    if (auto shape = CheckTextShape(text)) return shape;
    try {
        // A syntax error throws before the assignment, so `out` keeps its old content on failure.
        out = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        return ShapeProblem{static_cast<int>(e.source().begin.line), std::string(e.description())};
    }
    return std::nullopt;
}

std::optional<ShapeProblem> ParseTomlFile(const std::filesystem::path& file, std::size_t maxBytes,
                                          toml::table& out) {
    // The limit goes to the read as well, ahead of the size check in ParseTomlText.
    auto bytes = storage::ReadFileBytes(file, maxBytes);
    if (!bytes) return ShapeProblem{1, "cannot read the file: " + bytes.ErrorMessage()};
    const std::string text(bytes.Value().begin(), bytes.Value().end());
    return ParseTomlText(text, file.string(), maxBytes, out);
}

}  // namespace tt::game
