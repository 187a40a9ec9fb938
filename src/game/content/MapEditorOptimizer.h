#pragma once
// Designer tools on a level file: cleaning out tiles that do nothing, and mirroring a level about
// x = 0 so that it plays the same with LEFT and RIGHT swapped. They edit the file's text in place,
// so comments and layout survive, and refuse to give back a level the checker would reject.
// `trooptrain tools flip` and `trooptrain tools remove-extra-tiles` run them.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tt::game {

class MapEditorOptimizer {
public:
    /// Takes a level text; false (with the checker's "source:line: message" lines in `problems`)
    /// when it is not a valid level. An Engine must exist (fields are checked on the templates).
    bool Load(std::string_view text, std::string_view source, std::string& problems);

    /// Drops tiles under wall pieces, tiles more than one unit beyond the final gate, and the
    /// earlier of two tiles (or wall pieces) on one cell; every removal goes to the log.
    /// False, with the text unchanged, when the result would not pass the checker.
    bool RemoveExtraTiles(std::string& problems);
    /// Mirrors the level about x = 0: map rows reversed, [[place]] columns, yaws, offsets, bends
    /// and LEFT/RIGHT directions mirrored. Twice gives the same level back.
    bool FlipMap(std::string& problems);

    const std::string& Text() const { return text_; }

private:
    bool Accept(std::string candidate, std::string& problems);

    std::string text_;
    std::string source_;
};

/// `tools flip IN -o OUT` and `tools remove-extra-tiles IN -o OUT`: 0 when OUT was written, 1 on
/// a bad input, an existing OUT or a failed write (nothing is overwritten).
int RunFlip(const std::filesystem::path& in, const std::filesystem::path& out, std::ostream& log,
            std::ostream& err);
int RunRemoveExtraTiles(const std::filesystem::path& in, const std::filesystem::path& out, std::ostream& log,
                        std::ostream& err);

}  // namespace tt::game
