/*
 * Edits level files as text: each change is worked out from the parsed TOML and the checked level,
 * turned into byte-range replacements and applied to the original string, so untouched bytes stay
 * as they are. Load takes in a text only when ReadLevelText accepts it, and each operation hands
 * its result to Accept, so from the first successful Load on the held text has passed the checker.
 * The operations rely on that and read the level again without looking for errors. RunTool wraps
 * one operation with reading the input, copying log lines out and creating the output file.
 */
#include "game/content/MapEditorOptimizer.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "game/content/LevelFile.h"
#include "game/content/LevelKinds.h"
#include "game/content/LevelLimits.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/AtomicFile.h"

namespace tt::game {

namespace {

/// One replacement of the text between two byte offsets.
struct Edit {
    // The range is half open: begin equal to end inserts, and an empty text deletes. Offsets refer
    // to the text as it was before any edit of the same batch.
    size_t begin = 0;
    size_t end = 0;
    std::string text;
};

/// Byte offsets of toml++ source positions (1-based lines, columns counted in code points).
class Positions {
public:
    // Keeps a view, not a copy, so the text must outlive this object and stay unchanged while
    // offsets are taken. Line n starts at starts_[n - 1].
    explicit Positions(std::string_view text) : text_(text) {
        starts_.push_back(0);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') starts_.push_back(i + 1);
    }
    size_t Offset(toml::source_position p) const {
        if (p.line == 0 || p.line > starts_.size()) return text_.size();
        size_t at = starts_[p.line - 1];
        for (uint32_t col = 1; col < p.column && at < text_.size() && text_[at] != '\n'; ++col) {
            ++at;
            while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) ++at;
        }
        return at;
    }
    // A line that does not exist gives the text's size, which callers take to mean that no line
    // follows.
    size_t LineStart(uint32_t line) const {
        return line >= 1 && line <= starts_.size() ? starts_[line - 1] : text_.size();
    }

private:
    std::string_view text_;
    std::vector<size_t> starts_;
};

// Works from the back of the text to the front, so a replacement that changes the length never
// shifts an offset still to be used. The ranges must not overlap. Two inserts at one offset both
// land there, in no fixed order.
std::string Apply(std::string text, std::vector<Edit> edits) {
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    for (const Edit& e : edits) text.replace(e.begin, e.end - e.begin, e.text);
    return text;
}

// `like` supplies only the type: an integer node is written without a fraction, so any fraction in
// `v` is cut off.
std::string FormatNumber(const toml::node& like, double v) {
    if (like.is_integer()) return std::to_string(static_cast<int64_t>(v));
    // Negating a yaw of 0.0 gives minus zero; written out, it would make a level that is its own
    // mirror image look changed to FlipMap.
    if (v == 0) v = 0;  // no "-0.0"
    char buf[64];
    // to_chars gives the shortest text that reads back as the same double, and it ignores the
    // locale, so a decimal comma cannot get into the file.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? ptr : buf);
    // TOML reads 3 as an integer, so a whole float gets its point back as 3.0. A result such as
    // 1e+20 is a float already, and the n in the set leaves inf and nan alone.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// Gives 0 for a node that is no number. MirrorTable fills its vector this way for any array and
// uses it only once IsNumbers has agreed.
double Number(const toml::node& n) {
    return n.value<double>().value_or(0.0);
}

/// The array's numbers after `change`, written in the types they had.
std::string FormatArray(const toml::array& a, const std::vector<double>& values) {
    std::string s = "[";
    for (size_t i = 0; i < a.size(); ++i) {
        if (i) s += ", ";
        s += FormatNumber(a[i], values[i]);
    }
    return s + "]";
}

bool IsNumbers(const toml::array& a, size_t size) {
    if (a.size() != size) return false;
    for (const toml::node& n : a)
        if (!n.is_number()) return false;
    return true;
}

// Keeps the quoting style of the original. A literal string knows no escapes, so its characters go
// out as they are; in a basic string backslash and quote are escaped. The newline after the
// opening quotes is dropped by TOML and adds no empty first row.
std::string MapText(std::string_view original, const std::vector<std::string>& rows) {
    const bool literal = original.rfind("'''", 0) == 0;
    std::string s = literal ? "'''\n" : "\"\"\"\n";
    for (const std::string& r : rows) {
        for (char c : r) {
            if (!literal && (c == '\\' || c == '"')) s += '\\';
            s += c;
        }
        s += '\n';
    }
    return s + (literal ? "'''" : "\"\"\"");
}

Edit ReplaceNode(const Positions& pos, const toml::node& n, std::string text) {
    return {pos.Offset(n.source().begin), pos.Offset(n.source().end), std::move(text)};
}

/// Position vectors flip their x; rotation axes (axial vectors) keep x and flip y and z.
const std::set<std::string_view> kPositionVectors = {"offset",       "followOffset", "moveOffset",
                                                     "controlPoint", "endPoint",     "colliderOffest"};
const std::set<std::string_view> kRotationAxes = {"rotateVector", "eulerAngles"};

/// A template's vector field, read through its text form "(x, y, z)".
std::optional<std::vector<double>> TemplateVector(std::string_view kindName, std::string_view field) {
    // An unknown kind, a kind without a template and a field that no component owns all end as
    // nullopt, and the caller then writes nothing.
    const ElementKind* kind = FindElementKind(kindName);
    GameObject* templ = kind ? KindTemplate(*kind) : nullptr;
    Component* owner = templ ? FindFieldOwner(*templ, field) : nullptr;
    if (!owner) return std::nullopt;
    const std::string text = FieldToString(*owner, field);
    std::vector<double> v;
    const char* at = text.c_str();
    // strtod skips blanks but stops at brackets and commas, which are stepped over one character
    // at a time: "(0, 90, 0)" gives 0, 90 and 0.
    while (*at) {
        char* end = nullptr;
        const double d = std::strtod(at, &end);
        if (end != at) {
            v.push_back(d);
            at = end;
        } else {
            ++at;
        }
    }
    if (v.size() != 3) return std::nullopt;
    return v;
}

/// Writes `key = value` into a table that lacks the key: inside an inline table's braces, or on
/// the line after a [[place]] header.
Edit InsertKey(const Positions& pos, std::string_view text, const toml::table& t, std::string_view key,
               const std::string& value) {
    // An inline table begins at its brace, and the pair goes right behind it: { kind = "x" }
    // becomes { key = value, kind = "x" }. The trailing comma needs another key after it, which
    // holds because MirrorTable inserts only into tables that have a kind.
    const size_t begin = pos.Offset(t.source().begin);
    if (begin < text.size() && text[begin] == '{')
        return {begin + 1, begin + 1, " " + std::string(key) + " = " + value + ","};
    const size_t next = pos.LineStart(t.source().begin.line + 1);
    return {next, next, std::string(key) + " = " + value + "\n"};
}

/// Mirrors the values of one entry or manager table.
void MirrorTable(const Positions& pos, std::string_view text, const toml::table& t,
                 std::vector<Edit>& edits) {
    // A spinning element turns the other way in the mirror: its axis, given or the template's,
    // becomes (x, -y, -z).
    if (const std::string* kind =
            t.get_as<std::string>("kind") ? &t.get_as<std::string>("kind")->get() : nullptr)
        for (std::string_view axis : kRotationAxes)
            if (!t.contains(axis))
                if (auto v = TemplateVector(*kind, axis)) {
                    // The template's values have no TOML nodes to copy a type from, so this array
                    // makes them floats: an axis of (0, 1, 0) is written as [0.0, -1.0, 0.0].
                    const toml::array like{0.0, 0.0, 0.0};
                    edits.push_back(
                        InsertKey(pos, text, t, axis, FormatArray(like, {(*v)[0], -(*v)[1], -(*v)[2]})));
                }
    for (auto&& [key, node] : t) {
        const std::string_view k = key.str();
        // A turn about the vertical changes its sense in the mirror: a yaw of 30 becomes -30.
        if (k == "yaw" && node.is_number()) {
            edits.push_back(ReplaceNode(pos, node, FormatNumber(node, -Number(node))));
        } else if (const std::string* s = node.as_string() ? &node.as_string()->get() : nullptr) {
            // The value decides here, not the key, so a string that is exactly LEFT or RIGHT is
            // swapped under whatever key it stands.
            if (*s == "LEFT" || *s == "RIGHT")
                edits.push_back(ReplaceNode(pos, node, *s == "LEFT" ? "\"RIGHT\"" : "\"LEFT\""));
        } else if (const toml::array* a = node.as_array()) {
            std::vector<double> v;
            for (const toml::node& e : *a) v.push_back(Number(e));
            if (kPositionVectors.count(k) && IsNumbers(*a, 3)) {
                v[0] = -v[0];
                edits.push_back(ReplaceNode(pos, node, FormatArray(*a, v)));
            } else if (kRotationAxes.count(k) && IsNumbers(*a, 3)) {
                v[1] = -v[1];
                v[2] = -v[2];
                edits.push_back(ReplaceNode(pos, node, FormatArray(*a, v)));
            } else if (k == "m_CurveWall" && IsNumbers(*a, a->size())) {
                // The bend is sampled from the wall's left end to its right end.
                std::vector<double> r(v.rbegin(), v.rend());
                // Each number is formatted after its own node, so its type travels with it: [0,
                // -0.5, -1.0] becomes [-1.0, -0.5, 0].
                std::string text = "[";
                for (size_t i = 0; i < r.size(); ++i)
                    text += (i ? ", " : "") + FormatNumber((*a)[a->size() - 1 - i], r[i]);
                edits.push_back(ReplaceNode(pos, node, text + "]"));
            }
        }
    }
}

/// Turns the level's `mirrored` marker over: written after `name` when absent, its own line
/// dropped when it was written that way, its value flipped otherwise.
std::string ToggleMirrored(const std::string& text) {
    // Parsed afresh because FlipMap passes in text that has already been edited, where the
    // positions of the first parse no longer fit.
    toml::table doc;
    try {
        doc = toml::parse(text);
    } catch (const toml::parse_error&) {
        return text;
    }
    const Positions pos(text);
    if (const toml::node* n = doc.get("mirrored")) {
        const bool was = n->value_or(false);
        const size_t lineStart = pos.LineStart(n->source().begin.line);
        size_t lineEnd = text.find('\n', lineStart);
        lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        // Only a line spelled exactly as the insert below is taken out whole, so flipping twice
        // removes what the first flip added. Any other spelling, for example with a comment behind
        // it, keeps its line and has its value flipped.
        if (was && (line == "mirrored = true\n" || line == "mirrored = true"))
            return Apply(text, {{lineStart, lineEnd, ""}});
        return Apply(text, {ReplaceNode(pos, *n, was ? "false" : "true")});
    }
    const toml::node* name = doc.get("name");
    if (!name) return text;
    // The marker has to stand before the first table header, or it would become a key of that
    // table. The line after the top-level `name` is such a place.
    size_t next = pos.LineStart(name->source().end.line + 1);
    std::string insert = "mirrored = true\n";
    // When `name` is on the last line and no newline ends it, the marker would otherwise be glued
    // to its value.
    if (next >= text.size() && (text.empty() || text.back() != '\n')) insert = "\n" + insert;
    return Apply(text, {{next, next, insert}});
}

size_t Width(const std::vector<std::string>& rows) {
    size_t w = 0;
    for (const std::string& r : rows) w = std::max(w, r.size());
    return w;
}

/// One tile or wall piece of the level and where it is written.
struct Piece {
    // Both count from 0, while the `at` of a [[place]] entry counts from 1.
    int col = 0, row = 0;
    int place = -1;  // index of its [[place]] entry, or -1 for a map character
    bool removed = false;
    std::string name;
};

// The label counts from 1, so column index 2 in row index 0 reads "3,1". Without a template the
// kind name stands in for the object name.
std::string PieceName(const LegendEntry& e, int col, int row) {
    std::string base = e.kind;
    if (const ElementKind* kind = FindElementKind(e.kind))
        if (GameObject* templ = KindTemplate(*kind)) base = templ->name;
    return base + " " + std::to_string(col + 1) + "," + std::to_string(row + 1);
}

// RunTool has a log sink in place while an operation runs, which is how these lines reach the
// tool's output.
void Note(const std::string& line) {
    Log::Info(line);
}

/// The level text as a TOML document; a syntax error is one problem line at the file's start.
std::optional<toml::table> ParseDocument(const std::string& text, const std::string& source,
                                         std::string& problems) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& e) {
        problems = source + ":1: " + std::string(e.description()) + "\n";
        return std::nullopt;
    }
}

}  // namespace

// Nothing is stored until the check has passed, so a failed Load leaves an earlier text and source
// in place.
bool MapEditorOptimizer::Load(std::string_view text, std::string_view source, std::string& problems) {
    LevelRead read = ReadLevelText(text);
    if (!read.ok()) {
        problems = read.Format(std::string(source));
        return false;
    }
    text_ = std::string(text);
    source_ = std::string(source);
    return true;
}

// The one way an operation may replace text_. The candidate is read as a whole level first, and on
// failure the old text stays.
bool MapEditorOptimizer::Accept(std::string candidate, std::string& problems) {
    LevelRead read = ReadLevelText(candidate);
    if (!read.ok()) {
        problems = read.Format(source_);
        return false;
    }
    text_ = std::move(candidate);
    return true;
}

bool MapEditorOptimizer::FlipMap(std::string& problems) {
    // Two readings of the same text are needed: the TOML document knows where each value is
    // written, and the level read below knows the map rows.
    std::optional<toml::table> parsed = ParseDocument(text_, source_, problems);
    if (!parsed) return false;
    const toml::table& doc = *parsed;
    const LevelRead read = ReadLevelText(text_);
    const Positions pos(text_);
    std::vector<Edit> edits;

    const size_t width = Width(read.desc.rows);
    std::vector<std::string> rows;
    for (std::string r : read.desc.rows) {
        // Rows are padded before they are reversed, because a short row would otherwise slide to
        // the left edge: at width 5, "ab" becomes "ab~~~" and then "~~~ba".
        r.resize(width, '~');
        std::reverse(r.begin(), r.end());
        rows.push_back(std::move(r));
    }
    if (const toml::node* map = doc.get("map")) {
        // The first call only finds the range; the old text in that range then tells MapText which
        // quotes to use.
        Edit e = ReplaceNode(pos, *map, "");
        e.text = MapText(std::string_view(text_).substr(e.begin, e.end - e.begin), rows);
        edits.push_back(std::move(e));
    }
    for (auto&& [key, node] : doc) {
        if (key.str() == "legend" && node.is_table()) {
            for (auto&& [symbol, entry] : *node.as_table()) {
                if (const toml::table* t = entry.as_table()) {
                    MirrorTable(pos, text_, *t, edits);
                } else if (const auto* kind = entry.as_string()) {
                    // A bare kind name becomes a table when the mirror has a field to set.
                    toml::table asTable{{"kind", kind->get()}};
                    // The table built here has no place in the file, so its edits are collected
                    // against an empty text and only their wording is used. InsertKey then takes
                    // its line form, "key = value" with a newline.
                    std::vector<Edit> inner;
                    MirrorTable(Positions(""), "", asTable, inner);
                    std::string text = "{ kind = \"" + kind->get() + "\"";
                    // The last character is that newline, which must not end up inside the inline
                    // table. With no edits the bare kind name stays as written.
                    for (const Edit& e : inner) text += ", " + e.text.substr(0, e.text.size() - 1);
                    if (!inner.empty()) edits.push_back(ReplaceNode(pos, entry, text + " }"));
                }
            }
        } else if (key.str() == "place" && node.is_array()) {
            for (const toml::node& item : *node.as_array()) {
                const toml::table* t = item.as_table();
                if (!t) continue;
                MirrorTable(pos, text_, *t, edits);
                const toml::array* at = t->get_as<toml::array>("at");
                if (at && at->size() == 2) {
                    // Columns count from 1, so the mirror of column 2 at width 5 is 5 + 1 - 2 = 4.
                    // MirrorTable has no rule for `at`, so this is its only edit.
                    const int64_t col = (*at)[0].value<int64_t>().value_or(1);
                    edits.push_back(
                        ReplaceNode(pos, *at,
                                    "[" + std::to_string(static_cast<int64_t>(width) + 1 - col) + ", " +
                                        std::to_string((*at)[1].value<int64_t>().value_or(1)) + "]"));
                }
            }
        } else if (const toml::table* t = node.as_table()) {
            MirrorTable(pos, text_, *t, edits);
        }
    }
    // A level that is its own mirror image comes back as it was; any other is marked, so that
    // what it lays out or scatters sideways is mirrored too.
    std::string flipped = Apply(text_, std::move(edits));
    if (flipped != text_) flipped = ToggleMirrored(flipped);
    return Accept(std::move(flipped), problems);
}

bool MapEditorOptimizer::RemoveExtraTiles(std::string& problems) {
    std::optional<toml::table> parsed = ParseDocument(text_, source_, problems);
    if (!parsed) return false;
    const toml::table& doc = *parsed;
    const LevelRead read = ReadLevelText(text_);
    const LevelDesc& desc = read.desc;

    // Pieces as the file writes them: map characters first, then [[place]] entries, which is
    // the order the builder lays them (a later piece is the one a designer added last).
    std::vector<Piece> tiles, walls;
    // If a level has several finals, the last one in placement order sets the limit.
    bool hasFinal = false;
    float finalZ = 0;
    int placeIndex = -1;
    for (const Placement& p : desc.placements) {
        const LegendEntry& e = desc.entries[p.entry];
        const bool fromPlace = e.symbol == "place";
        // Counted for every [[place]] placement, whatever its kind, so that the number stays the
        // entry's index in the document's `place` array, which is used below to find its text.
        if (fromPlace) ++placeIndex;
        if (e.kind == "final") {
            hasFinal = true;
            finalZ = desc.CellPosition(p.col, p.row).z;
        }
        // The bounds come first because they guard the row and column lookups. A placement whose
        // symbol differs from the character in its cell was not written by that character.
        const bool mapPiece = !fromPlace && p.row < static_cast<int>(desc.rows.size()) &&
                              p.col < static_cast<int>(desc.rows[p.row].size()) &&
                              std::string(1, desc.rows[p.row][p.col]) == e.symbol;
        if (!fromPlace && !mapPiece) continue;  // the tile under an element stays with it
        Piece piece{p.col, p.row, fromPlace ? placeIndex : -1, false, PieceName(e, p.col, p.row)};
        if (e.kind == "tile") tiles.push_back(piece);
        if (e.kind == "wall") walls.push_back(piece);
    }

    auto same = [](const Piece& a, const Piece& b) { return a.col == b.col && a.row == b.row; };
    // The wall test comes first and a removed tile skips the gate test, so a tile is logged once.
    // One exactly 1 unit past the gate stays.
    for (Piece& t : tiles) {
        for (const Piece& w : walls)
            if (same(t, w)) {
                t.removed = true;
                Note("tile:" + t.name + " is under a wall");
                break;
            }
        if (!t.removed && hasFinal && desc.CellPosition(t.col, t.row).z > finalZ + 1.f) {
            t.removed = true;
            Note("tile:" + t.name + " is beyond the final gate");
        }
    }
    auto dropDuplicates = [&](std::vector<Piece>& pieces, const char* what) {
        // The earlier piece goes, and the inner loop stops at the first match. With three pieces
        // on a cell, the first falls to the second and the second to the third, so the last
        // remains.
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].removed) continue;
            for (size_t j = i + 1; j < pieces.size(); ++j)
                if (!pieces[j].removed && same(pieces[i], pieces[j])) {
                    Note(std::string(what) + ":" + pieces[j].name + " is duplicate");
                    pieces[i].removed = true;
                    break;
                }
        }
    };
    dropDuplicates(tiles, "tile");
    dropDuplicates(walls, "wall");

    // A map cell that loses its piece becomes water (a later [[place]] piece may stand there);
    // a [[place]] entry that loses it goes, from its header to the next table.
    std::vector<std::string> rows = desc.rows;
    std::set<int> dropPlaces;
    bool mapChanged = false;
    for (const auto* list : {&tiles, &walls})
        for (const Piece& p : *list) {
            if (!p.removed) continue;
            if (p.place < 0) {
                rows[p.row][p.col] = '~';
                mapChanged = true;
            } else {
                dropPlaces.insert(p.place);
            }
        }
    const Positions pos(text_);
    std::vector<Edit> edits;
    // The map is written again only when a cell changed; with nothing to remove there are no
    // edits, and the text comes back byte for byte.
    if (const toml::node* map = doc.get("map"); map && mapChanged) {
        Edit e = ReplaceNode(pos, *map, "");
        e.text = MapText(std::string_view(text_).substr(e.begin, e.end - e.begin), rows);
        edits.push_back(std::move(e));
    }
    if (const toml::array* places = doc.get_as<toml::array>("place")) {
        for (int i : dropPlaces) {
            const toml::node& item = (*places)[static_cast<size_t>(i)];
            const uint32_t header = item.source().begin.line;
            const size_t begin = pos.LineStart(header);
            size_t end = text_.size();
            for (uint32_t line = header + 1;; ++line) {
                const size_t at = pos.LineStart(line);
                if (at >= text_.size()) break;
                const size_t first = text_.find_first_not_of(" \t", at);
                if (first != std::string::npos && text_[first] == '[') {
                    end = at;
                    break;
                }
            }
            edits.push_back({begin, end, ""});
        }
    }
    Note("done");
    return Accept(Apply(text_, std::move(edits)), problems);
}

namespace {

int RunTool(const std::filesystem::path& in, const std::filesystem::path& out, std::ostream& log,
            std::ostream& err, bool (MapEditorOptimizer::*op)(std::string&)) {
    // The output is checked before any work is done, so a taken name fails early with nothing
    // read.
    std::error_code ec;
    if (std::filesystem::exists(out, ec) || storage::PathMayExist(out)) {
        err << out.string() << ": already exists; it is not overwritten\n";
        return 1;
    }
    auto bytes = storage::ReadFileBytes(in, LevelLimits::kMaxFileBytes);
    if (!bytes) {
        err << in.string() << ":1: " << bytes.ErrorMessage() << "\n";
        return 1;
    }
    // An Engine is made only when there is none. Declared ahead of the editor, it is destroyed
    // after it.
    std::unique_ptr<Engine> own;
    if (!Engine::Exists()) own = std::make_unique<Engine>();
    const std::string text(bytes.Value().begin(), bytes.Value().end());
    MapEditorOptimizer editor;
    std::string problems;
    // The sink holds a reference to the caller's stream, so it is taken out again right after the
    // operation. The operation itself runs only if Load succeeded.
    const int sink = Log::AddSink([&log](const LogLine& l) { log << l.text << "\n"; });
    const bool ok = editor.Load(text, in.string(), problems) && (editor.*op)(problems);
    Log::RemoveSink(sink);
    if (!ok) {
        err << problems;
        return 1;
    }
    // "x": created here or not at all, so a file that appeared meanwhile is never replaced.
    std::FILE* f = std::fopen(out.c_str(), "wx");
    if (!f) {
        err << out.string() << ": cannot be created\n";
        return 1;
    }
    const std::string& result = editor.Text();
    const bool written = std::fwrite(result.data(), 1, result.size(), f) == result.size();
    // Buffered bytes may fail only when the file is closed, so both results count. fclose stands
    // first in the condition so that the file is closed even after a short write, before the
    // partial file is removed.
    if (std::fclose(f) != 0 || !written) {
        std::filesystem::remove(out, ec);
        err << out.string() << ": write failed\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunFlip(const std::filesystem::path& in, const std::filesystem::path& out, std::ostream& log,
            std::ostream& err) {
    return RunTool(in, out, log, err, &MapEditorOptimizer::FlipMap);
}

int RunRemoveExtraTiles(const std::filesystem::path& in, const std::filesystem::path& out, std::ostream& log,
                        std::ostream& err) {
    return RunTool(in, out, log, err, &MapEditorOptimizer::RemoveExtraTiles);
}

}  // namespace tt::game
