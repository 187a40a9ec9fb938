/*
 * Parses the TOML text of a level into a LevelRead: a level description plus a list of problems,
 * each with the line it was found on. Once the text parses, most mistakes are recorded and reading
 * goes on, so one run can report many of them. The reading stages run in a fixed order over shared
 * state: the legend fills a table from character to entry, the map and the [[place]] items turn
 * entries into placements, the manager tables supply numbers for the final shape checks. Entries
 * are referred to by index into the description, and placements hold such an index with a
 * zero-based cell. The functions after the reader turn the results into world positions, look up
 * manager settings, print problems, and start a read from text or from a file.
 */
#include "game/content/LevelFile.h"

#include "game/content/CurveCheck.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/content/LevelKinds.h"
#include "game/content/LevelLimits.h"
#include "game/content/LevelShape.h"
#include "game/content/LevelTemplates.h"
#include "game/shared/TomlShape.h"
#include "platform/scene/Component.h"
#include "platform/storage/AtomicFile.h"

namespace tt::game {

namespace {

// Each kind here must be one that FindElementKind knows, because ReadLegend dereferences the
// lookup result without testing it.
struct Builtin {
    char symbol;
    const char* kind;
};
// '.' tile, ' ' and '~' water, 'S' the train's start, '#' a wall piece, 'F' the final gate,
// 'r' a recruit, 'e' an enemy troop, 'p' a gate placement tile.
constexpr Builtin kBuiltins[] = {{'.', "tile"},    {' ', "hole"},  {'~', "hole"},
                                 {'S', "start"},   {'#', "wall"},  {'F', "final"},
                                 {'r', "recruit"}, {'e', "enemy"}, {'p', "tile"}};

// Inside Reader this has to be called as game::LineOf, since the class has its own LineOf for
// parse errors and that name hides this one.
int LineOf(const toml::node& n) {
    return static_cast<int>(n.source().begin.line);
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A tab is spelled out as an escape because printed raw it would look like blank space in the
// message.
std::string CharName(char c) {
    if (c == '\t') return "'\\t'";
    return std::string("'") + c + "'";
}

/// Converts a TOML value; "" on success, else why it cannot be a field value.
std::string ToFieldValue(const toml::node& n, FieldValue& out) {
    // The as_ calls match the exact TOML type and convert nothing, so 2 is kept as an integer and
    // 2.0 as a double. Code that reads a setting later has to expect either form.
    if (auto* v = n.as_integer()) {
        out = FieldValue(static_cast<int64_t>(v->get()));
        return {};
    }
    if (auto* v = n.as_floating_point()) {
        out = FieldValue(v->get());
        return {};
    }
    if (auto* v = n.as_boolean()) {
        out = FieldValue(v->get());
        return {};
    }
    if (auto* v = n.as_string()) {
        if (v->get().size() > LevelLimits::kMaxStringLength)
            return "a text of more than " + std::to_string(LevelLimits::kMaxStringLength) + " bytes";
        out = FieldValue(v->get());
        return {};
    }
    if (auto* a = n.as_array()) {
        // Because the function calls itself for each element, this limit holds for each nested
        // list separately, not for the total number of values.
        if (a->size() > LevelLimits::kMaxListLength)
            return "a list of more than " + std::to_string(LevelLimits::kMaxListLength) + " values";
        FieldValue::List list;
        for (const toml::node& e : *a) {
            FieldValue fv;
            // The first bad element ends the conversion, and out keeps its earlier value because
            // it is assigned only after the whole list has converted.
            if (std::string err = ToFieldValue(e, fv); !err.empty()) return err;
            list.push_back(std::move(fv));
        }
        out = FieldValue(std::move(list));
        return {};
    }
    return "a table is not a field value";
}

/// A number of the file as a double, for checks; false when it is not a finite number.
bool FiniteNumber(const toml::node& n, double& out) {
    // Integers and floats both pass this test. TOML also allows inf and nan as floats, which is
    // why the result is tested with isfinite before range checks use it.
    if (!n.is_number()) return false;
    out = n.value<double>().value_or(0);
    return std::isfinite(out);
}

// Text with n line breaks gives n + 1 lines, so "ab\ncd\n" becomes "ab", "cd" and an empty line,
// and empty text gives one empty line. Carriage returns are dropped, so files with Windows line
// ends give the same rows.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    lines.push_back(cur);
    return lines;
}

// Good for a single Run, which moves the result out of the object. It keeps a view of the text, so
// the caller's text must outlive the reader, while the expected name is copied.
class Reader {
public:
    Reader(std::string_view text, std::string_view expectedName) : text_(text), expected_(expectedName) {}

    LevelRead Run() {
        // The size and text shape checks come before the parser, so that toml::parse never sees a
        // text that fails them. Each of these early exits returns one problem and a description
        // still at its defaults.
        if (text_.size() > LevelLimits::kMaxFileBytes) {
            Problem(1, "the file is " + std::to_string(text_.size()) + " bytes; a level file holds at most " +
                           std::to_string(LevelLimits::kMaxFileBytes));
            return std::move(out_);
        }
        if (auto shape = CheckTextShape(text_)) {
            Problem(shape->line, shape->message);
            return std::move(out_);
        }
        toml::table doc;
        try {
            doc = toml::parse(text_);
        } catch (const toml::parse_error& e) {
            Problem(LineOf(e), std::string(e.description()));
            return std::move(out_);
        }
        // The order matters. ReadMap looks characters up in the table ReadLegend fills, ReadPlaces
        // checks cells against the rows ReadMap stored, and CheckShape needs the placements and
        // the train and army numbers from ReadManagers.
        ReadTop(doc);
        ReadLegend(doc);
        ReadMap(doc);
        ReadPlaces(doc);
        ReadManagers(doc);
        CheckShape();
        if (dropped_ > 0) out_.problemsNotShown += dropped_;
        // The stages do not follow the order of the file, so problems are sorted by line at the
        // end. The stable sort keeps problems of the same line in the order they were found.
        std::stable_sort(out_.problems.begin(), out_.problems.end(),
                         [](const LevelProblem& a, const LevelProblem& b) { return a.line < b.line; });
        return std::move(out_);
    }

private:
    static int LineOf(const toml::parse_error& e) { return static_cast<int>(e.source().begin.line); }

    void Problem(int line, std::string message) {
        // Bounded so that a file of nothing but mistakes cannot take the memory.
        if (out_.problems.size() >= 10 * LevelLimits::kMaxProblems) {
            // What is dropped here is whatever was found last, before sorting, so it need not be
            // the problems furthest down the file. The count still reaches the reader of the
            // report through problemsNotShown.
            ++dropped_;
            return;
        }
        out_.problems.push_back({line, std::move(message)});
    }

    LevelDesc& desc() { return out_.desc; }
    const LevelDesc& desc() const { return out_.desc; }

    // An unknown key is reported but does not stop the reading. A value that is missing or refused
    // leaves the description's default in place.
    void ReadTop(const toml::table& doc) {
        static const std::set<std::string> known = {"name",  "type", "mode",   "controller", "mirrored",
                                                    "pitch", "map",  "legend", "place"};
        for (auto& [key, node] : doc) {
            const std::string k(key.str());
            bool isManager = false;
            // Manager table names count as known top-level keys, so a new row in ManagerTables is
            // accepted here without changing the set above.
            for (const ManagerTable& m : ManagerTables()) isManager |= k == m.table;
            if (!known.count(k) && !isManager) {
                std::string tables;
                for (const ManagerTable& m : ManagerTables()) tables += std::string(", ") + m.table;
                Problem(game::LineOf(node),
                        "unknown key " + Quoted(k) +
                            " (expected name, type, mode, controller, mirrored, pitch, map, legend, place" +
                            tables + ")");
            }
        }
        if (const toml::node* n = doc.get("name")) {
            if (auto* s = n->as_string()) {
                desc().name = s->get();
                // An empty expected name turns this check off. The name from the file is kept even
                // when it does not match.
                if (!expected_.empty() && desc().name != expected_)
                    Problem(game::LineOf(*n), "name " + Quoted(desc().name) +
                                                  " does not match the file name " + Quoted(expected_) +
                                                  " (scene names follow file names)");
            } else {
                Problem(game::LineOf(*n), "\"name\" must be a string");
            }
        } else {
            Problem(1, "missing \"name\" (the level's scene name)");
        }
        ReadEnum(doc, "type", desc().type);
        ReadEnum(doc, "mode", desc().mode);
        ReadEnum(doc, "controller", desc().controller);
        if (const toml::node* n = doc.get("mirrored")) {
            if (auto* b = n->as_boolean())
                desc().mirrored = b->get();
            else
                Problem(game::LineOf(*n), "\"mirrored\" must be true or false");
        }
        if (const toml::node* n = doc.get("pitch")) {
            double d = 0;
            if (FiniteNumber(*n, d)) {
                // The line is remembered before the range test, so it is set for an out-of-range
                // pitch too, although the pitch itself then stays at its default. Both 0.1 and 10
                // are accepted.
                pitchLine_ = game::LineOf(*n);
                if (d < 0.1 || d > 10)
                    Problem(pitchLine_, "\"pitch\" must be from 0.1 to 10");
                else
                    desc().pitch = static_cast<float>(d);
            } else {
                Problem(game::LineOf(*n), "\"pitch\" must be a number");
            }
        }
    }

    // Matches the text against EnumNames by position and casts the index, so the third name gives
    // the value 2. The enum's values must therefore run from 0 without gaps, in the same order as
    // the names.
    template <class E>
    void ReadEnum(const toml::table& doc, const char* key, E& out) {
        const toml::node* n = doc.get(key);
        // A missing key is not a problem; out keeps the default it came with.
        if (!n) return;
        std::string list;
        for (int i = 0; i < EnumNames<E>::count; ++i)
            list += (i ? ", " : "") + std::string(EnumNames<E>::names[i]);
        auto* s = n->as_string();
        if (!s) {
            Problem(game::LineOf(*n), Quoted(key) + " must be one of " + list);
            return;
        }
        for (int i = 0; i < EnumNames<E>::count; ++i)
            if (s->get() == EnumNames<E>::names[i]) {
                out = static_cast<E>(i);
                return;
            }
        Problem(game::LineOf(*n),
                "unknown " + std::string(key) + " " + Quoted(s->get()) + " (expected " + list + ")");
    }

    /// Fills `e` from an entry table (legend value or [[place]] item); false on a fatal problem.
    bool ReadEntry(const toml::table& t, LegendEntry& e, const std::string& what) {
        // The caller must set e.line first, because a missing kind is reported there. True means
        // the kind is known, not that all went well: a bad yaw, offset or field is reported and
        // left out, and the entry is still used.
        const toml::node* kindNode = t.get("kind");
        if (!kindNode || !kindNode->as_string()) {
            Problem(e.line, what + ": needs a \"kind\" (" + ElementKindNames() + ")");
            return false;
        }
        e.kind = kindNode->as_string()->get();
        const ElementKind* kind = FindElementKind(e.kind);
        if (!kind) {
            Problem(game::LineOf(*kindNode),
                    what + ": unknown kind " + Quoted(e.kind) + " (expected " + ElementKindNames() + ")");
            return false;
        }
        // The kind's default is set before the loop, so a "tile" key overrides it wherever it
        // stands in the table.
        e.onTile = kind->defaultOnTile;
        for (auto& [key, node] : t) {
            const std::string k(key.str());
            const int line = game::LineOf(node);
            // The kind has been handled above, and "at" is read by ReadPlaces before it calls
            // this, so neither may fall through to the field check below.
            if (k == "kind" || k == "at") continue;
            if (k == "tile") {
                if (auto* b = node.as_boolean())
                    e.onTile = b->get();
                else
                    Problem(line, what + ": \"tile\" must be true or false");
                continue;
            }
            if (k == "yaw") {
                double d = 0;
                if (FiniteNumber(node, d) && std::fabs(d) <= 360)
                    e.yaw = static_cast<float>(d);
                else
                    Problem(line, what + ": \"yaw\" must be a number of degrees from -360 to 360");
                continue;
            }
            if (k == "offset") {
                FieldValue fv;
                std::vector<float> v;
                auto near = [](const toml::node& x) {
                    double d = 0;
                    return FiniteNumber(x, d) && std::fabs(d) <= kMaxOffset;
                };
                // All three numbers are checked before the first is converted, so v holds exactly
                // three values when it is indexed. With the bound at 10, [0, 10, -2.5] is accepted
                // and [0, 10.5, 0] is refused as a whole.
                if (auto* a = node.as_array();
                    a && a->size() == 3 && std::all_of(a->begin(), a->end(), near)) {
                    for (const toml::node& x : *a)
                        v.push_back(static_cast<float>(x.value<double>().value_or(0)));
                    e.offset = {v[0], v[1], v[2]};
                } else {
                    Problem(line, what + ": \"offset\" must be a list of 3 numbers from -" + Num(kMaxOffset) +
                                      " to " + Num(kMaxOffset));
                }
                continue;
            }
            // Any other key is taken as a component field, and CheckElementField decides whether
            // the kind's template has it.
            FieldSetting s{k, {}, line};
            if (std::string err = ToFieldValue(node, s.value); !err.empty()) {
                Problem(line, what + ": " + k + ": " + err);
                continue;
            }
            // A field with a problem is left out, so later checks see only values that play.
            if (CheckElementField(*kind, s, what)) e.fields.push_back(std::move(s));
        }
        return true;
    }

    // Looks for the component that owns the field on the kind's template object and tests the
    // value against it. Returns true only when the setting may be kept.
    bool CheckElementField(const ElementKind& kind, const FieldSetting& s, const std::string& what) {
        GameObject* templ = KindTemplate(kind);
        if (!templ) {
            // The missing template is reported once per kind, at the first field that needs it,
            // rather than once for each field of each entry.
            if (kind.templates[0] && !missingTemplate_.count(kind.name)) {
                missingTemplate_.insert(kind.name);
                Problem(s.line, what + ": no template for " + std::string(kind.name) + " in this build");
            }
            return false;
        }
        if (std::string_view(kind.name) == "start") {
            Problem(s.line, what + ": the train's fields belong in the [train] table");
            return false;
        }
        Component* owner = FindFieldOwner(*templ, s.name);
        if (!owner) {
            Problem(s.line, what + ": unknown field " + Quoted(s.name) + " on " + kind.name);
            return false;
        }
        std::string err = CheckFieldOn(*owner, s);
        // The range is tested only when the field accepted the value, so a setting gives at most
        // one message.
        if (err.empty()) err = CheckRange(owner->TypeName(), s.name, s.value);
        if (!err.empty()) Problem(s.line, what + ": " + s.name + ": " + err);
        return err.empty();
    }

    // Built-in characters go in first and take entries 0 to 8, with '.' at 0, so the first
    // character from the file gets entry 9. They are added even when the file has no legend.
    void ReadLegend(const toml::table& doc) {
        for (const Builtin& b : kBuiltins) {
            LegendEntry e;
            e.symbol = std::string(1, b.symbol);
            e.kind = b.kind;
            e.onTile = FindElementKind(b.kind)->defaultOnTile;
            // A placement tile is an ordinary tile with this one field set. Its line is 0 because
            // the setting comes from no line of the file.
            if (b.symbol == 'p') e.fields.push_back({"isCanBePlacement", FieldValue(true), 0});
            // The size before the push is the index the new entry will have, so this line must
            // stay ahead of push_back.
            legend_[b.symbol] = desc().entries.size();
            desc().entries.push_back(std::move(e));
        }
        const toml::node* n = doc.get("legend");
        if (!n) return;
        const toml::table* t = n->as_table();
        if (!t) {
            Problem(game::LineOf(*n), "\"legend\" must be a table of map characters");
            return;
        }
        for (auto& [key, node] : *t) {
            const std::string k(key.str());
            const int line = game::LineOf(node);
            // The length is in bytes, so a character outside ASCII, which takes two or more bytes
            // in UTF-8, is refused too. ReadMap also goes through rows byte by byte.
            if (k.size() != 1) {
                Problem(line, "legend keys are single map characters, not " + Quoted(k));
                continue;
            }
            const char c = k[0];
            if (legend_.count(c) && isBuiltin(c)) {
                Problem(line, "legend character " + CharName(c) + " is built in (" +
                                  desc().entries[legend_[c]].kind + ")");
                continue;
            }
            LegendEntry e;
            e.symbol = k;
            e.line = line;
            const std::string what = "legend " + CharName(c);
            bool read = false;
            if (auto* s = node.as_string()) {
                // The short form, a bare kind name, is wrapped in a one-key table so that both
                // forms go through ReadEntry.
                toml::table simple;
                simple.insert("kind", s->get());
                read = ReadEntry(simple, e, what);
            } else if (auto* et = node.as_table()) {
                read = ReadEntry(*et, e, what);
            } else {
                Problem(line, what + ": must be a kind name or a table with \"kind\"");
            }
            if (!read) {
                // Reported once here; its cells then read as water rather than as unknown.
                e.kind = "hole";
                e.fields.clear();
            }
            // The character is registered even when its entry could not be read; otherwise ReadMap
            // would report each of its cells again.
            legend_[c] = desc().entries.size();
            desc().entries.push_back(std::move(e));
        }
    }

    static bool isBuiltin(char c) {
        for (const Builtin& b : kBuiltins)
            if (b.symbol == c) return true;
        return false;
    }

    void ReadMap(const toml::table& doc) {
        const toml::node* n = doc.get("map");
        if (!n) {
            Problem(1, "missing \"map\" (the tile grid as text)");
            return;
        }
        auto* s = n->as_string();
        if (!s) {
            Problem(game::LineOf(*n), "\"map\" must be a string (use \"\"\" for several rows)");
            return;
        }
        mapLine_ = game::LineOf(*n);
        // A multi-line string that opens with a line break starts its rows on the next line.
        const std::vector<std::string> raw = SplitLines(text_);
        int first = mapLine_;
        if (mapLine_ >= 1 && static_cast<size_t>(mapLine_) <= raw.size()) {
            const std::string& l = raw[static_cast<size_t>(mapLine_ - 1)];
            for (const char* q : {"\"\"\"", "'''"}) {
                // The search starts at the equals sign, and the delimiter counts only when it ends
                // the line. If neither is found, first stays at the line of the value.
                const size_t at = l.find(q, l.find('='));
                if (at != std::string::npos && at + 3 == l.size()) first = mapLine_ + 1;
            }
        }
        desc().firstRowLine = first;
        std::vector<std::string> rows = SplitLines(s->get());
        // A closing delimiter on its own line leaves one empty row at the end, which is not part
        // of the grid. Only that one is removed; an empty row in the middle stays and keeps the
        // row numbers right.
        if (!rows.empty() && rows.back().empty()) rows.pop_back();
        if (rows.empty()) {
            Problem(mapLine_, "the map is empty");
            return;
        }
        // Both size limits are tested before the rows are stored. A refused map therefore leaves
        // the description without rows, and any [[place]] cell then counts as outside it.
        if (rows.size() > static_cast<size_t>(LevelLimits::kMaxRows)) {
            Problem(mapLine_, "the map has " + std::to_string(rows.size()) + " rows; at most " +
                                  std::to_string(LevelLimits::kMaxRows));
            return;
        }
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].size() > static_cast<size_t>(LevelLimits::kMaxColumns)) {
                Problem(first + static_cast<int>(r), "a map row of " + std::to_string(rows[r].size()) +
                                                         " columns; at most " +
                                                         std::to_string(LevelLimits::kMaxColumns));
                return;
            }
        desc().rows = rows;
        for (size_t r = 0; r < rows.size(); ++r) {
            const int line = first + static_cast<int>(r);
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const char ch = rows[r][c];
                auto it = legend_.find(ch);
                if (it == legend_.end()) {
                    Problem(line, "unknown legend character " + CharName(ch) + " in the map (column " +
                                      std::to_string(c + 1) + ")");
                    continue;
                }
                Place(static_cast<int>(c), static_cast<int>(r), it->second, line);
            }
        }
    }

    // Adds one entry to a cell. A wall on a tile gives two placements and raises both counts, a
    // wall without a tile gives one and raises only the elements, a plain tile raises only the
    // tiles, and a hole adds nothing.
    void Place(int col, int row, size_t entry, int line) {
        const LegendEntry& e = desc().entries[entry];
        if (e.kind == "hole") return;
        const bool tile = e.onTile || e.kind == "tile";
        const bool element = e.kind != "tile";
        // Tested before counting, so neither count can pass its limit. An element with its ground
        // tile is refused whole when either limit is reached, never placed by half.
        if ((tile && tiles_ >= LevelLimits::kMaxTiles) ||
            (element && elements_ >= LevelLimits::kMaxElements)) {
            // Only the first refusal is reported. The flag also makes CheckShape skip its checks.
            if (!overCount_)
                Problem(line, tile && tiles_ >= LevelLimits::kMaxTiles
                                  ? "more than " + std::to_string(LevelLimits::kMaxTiles) + " tiles"
                                  : "more than " + std::to_string(LevelLimits::kMaxElements) +
                                        " placed elements besides tiles");
            overCount_ = true;
            return;
        }
        tiles_ += tile;
        elements_ += element;
        // The ground tile under an element is the plain '.' entry and is pushed before the
        // element, with the same cell and line.
        if (e.onTile && e.kind != "tile") desc().placements.push_back({col, row, tileEntry(), line});
        desc().placements.push_back({col, row, entry, line});
    }

    // The lookup cannot throw once ReadLegend has run, because '.' is built in and the file's
    // legend may not redefine it.
    size_t tileEntry() const { return legend_.at('.'); }

    void ReadPlaces(const toml::table& doc) {
        const toml::node* n = doc.get("place");
        if (!n) return;
        const toml::array* list = n->as_array();
        if (!list) {
            Problem(game::LineOf(*n), "\"place\" must be a list of tables ([[place]])");
            return;
        }
        for (const toml::node& item : *list) {
            const toml::table* t = item.as_table();
            const int line = game::LineOf(item);
            if (!t) {
                Problem(line, "each [[place]] entry must be a table");
                continue;
            }
            int col = 0, row = 0;
            const toml::array* at = t->get_as<toml::array>("at");
            if (!at || at->size() != 2 || !(*at)[0].is_integer() || !(*at)[1].is_integer()) {
                Problem(line,
                        "[[place]]: needs \"at = [column, row]\" (1-based, as an editor shows the map)");
                continue;
            }
            // Checked as 64-bit numbers: the cell must lie on the map before it becomes an index.
            const int64_t c1 = (*at)[0].value<int64_t>().value_or(0);
            const int64_t r1 = (*at)[1].value<int64_t>().value_or(0);
            const int64_t rows = static_cast<int64_t>(desc().rows.size());
            // The width is that of the longest row, so an item may stand past the end of a shorter
            // row.
            int64_t width = 0;
            for (const std::string& r : desc().rows) width = std::max(width, static_cast<int64_t>(r.size()));
            if (c1 < 1 || r1 < 1 || c1 > width || r1 > rows) {
                Problem(line, "[[place]] at column " + std::to_string(c1) + ", row " + std::to_string(r1) +
                                  " is outside the map (" + std::to_string(width) + " columns, " +
                                  std::to_string(rows) + " rows)");
                continue;
            }
            // The file counts from 1 and the placements from 0, so at = [3, 1] becomes column 2,
            // row 0.
            col = static_cast<int>(c1) - 1;
            row = static_cast<int>(r1) - 1;
            LegendEntry e;
            e.symbol = "place";
            e.line = line;
            const std::string what =
                "[[place]] at column " + std::to_string(col + 1) + ", row " + std::to_string(row + 1);
            if (!ReadEntry(*t, e, what)) continue;
            desc().entries.push_back(std::move(e));
            // The entry was just pushed, so it is the last one. The item goes through the same
            // limits as the map's cells and is added to whatever the map put in that cell.
            Place(col, row, desc().entries.size() - 1, line);
        }
    }

    void ReadManagers(const toml::table& doc) {
        for (const ManagerTable& m : ManagerTables()) {
            const toml::node* n = doc.get(m.table);
            if (!n) continue;
            const toml::table* t = n->as_table();
            if (!t) {
                Problem(game::LineOf(*n),
                        "[" + std::string(m.table) + "] must be a table of " + m.component + " fields");
                continue;
            }
            // A scratch component for this table. Values are tried out by setting them on it, and
            // it is thrown away at the end of the round; the description keeps only the settings.
            // Without a prototype the settings are kept unchecked.
            std::unique_ptr<Component> proto = ManagerPrototype(m.table);
            std::vector<FieldSetting> settings;
            for (auto& [key, node] : *t) {
                FieldSetting s{std::string(key.str()), {}, game::LineOf(node)};
                const std::string what = "[" + std::string(m.table) + "] ";
                if (std::string err = ToFieldValue(node, s.value); !err.empty()) {
                    Problem(s.line, what + s.name + ": " + err);
                    continue;
                }
                if (proto) {
                    std::string err = SetFieldByName(*proto, s.name, s.value);
                    if (err.empty()) err = CheckRange(proto->TypeName(), s.name, s.value);
                    if (!err.empty()) {
                        // Tests whether the error begins with these words. If so, the message is
                        // rewritten to name the component; this depends on the wording
                        // SetFieldByName uses.
                        if (err.rfind("unknown field", 0) == 0)
                            Problem(s.line, what + "unknown field " + Quoted(s.name) + " on " + m.component);
                        else
                            Problem(s.line, what + s.name + ": " + err);
                        continue;
                    }
                }
                // The spacing is also kept for the shape check. It may be written as an integer or
                // a float, so 2 and 2.0 both give 2.
                if (std::string_view(m.table) == "train" && s.name == "distanceBetweenMovePoints") {
                    double d = 0;
                    if (auto* i = std::get_if<int64_t>(&s.value.value)) d = static_cast<double>(*i);
                    if (auto* f = std::get_if<double>(&s.value.value)) d = *f;
                    trainStep_ = static_cast<float>(d);
                }
                // Both tables may set the starting count. Tables are read in ManagerTables order,
                // where "army" comes after "train", so its value wins when both are given.
                if ((std::string_view(m.table) == "train" || std::string_view(m.table) == "army") &&
                    s.name == "initialTroopsCount")
                    if (auto* i = std::get_if<int64_t>(&s.value.value)) {
                        shape_.initialArmy = static_cast<int>(*i);
                        shape_.initialArmyLine = s.line;
                    }
                settings.push_back(std::move(s));
            }
            // A table that is present but has no usable settings is stored too, with an empty
            // list.
            desc().managers.emplace_back(m.table, std::move(settings));
        }
    }

    void CheckShape() {
        if (overCount_) return;  // the map was not placed whole; its shape says nothing
        shape_.mapLine = mapLine_;
        shape_.pitchLine = pitchLine_;
        shape_.trainStep = trainStep_;
        // Findings go through Problem, so they fall under the same cap and are sorted in with the
        // rest.
        CheckLevelShape(desc(), shape_, [this](int line, std::string m) { Problem(line, std::move(m)); });
        CheckCurveLinks(desc(), [this](int line, std::string m) { Problem(line, std::move(m)); });
    }

    // Stream output gives "10" where std::to_string would give "10.000000".
    static std::string Num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    static constexpr double kMaxOffset = 10;

    std::string_view text_;
    std::string expected_;
    LevelRead out_;
    // Maps a character to an index into desc().entries. An index stays right while the vector
    // grows, where a pointer or reference could be left dangling.
    std::map<char, size_t> legend_;
    std::set<std::string> missingTemplate_;
    // Stays 1 when the file has no map string, so problems about the map still point at a real
    // line.
    int mapLine_ = 1;
    int pitchLine_ = 0;
    // The spacing handed to the shape check when [train] does not set one.
    float trainStep_ = 1.5f;
    ShapeInput shape_;
    // Includes the ground tiles placed under elements, not just the tile characters of the map.
    int tiles_ = 0;
    int elements_ = 0;
    bool overCount_ = false;
    size_t dropped_ = 0;
};

}  // namespace

// The single list of manager tables: it decides which top-level keys are known, which tables are
// read and in what order they are stored, whatever their order in the file. Moving "army" ahead of
// "train" would change which starting count wins.
const std::vector<ManagerTable>& ManagerTables() {
    static const std::vector<ManagerTable> tables = {{"train", "PlayerControllerTrain"},
                                                     {"game", "GameManager"},
                                                     {"camera", "VirtualCamera"},
                                                     {"tiles", "TilesManager"},
                                                     {"upgrades", "UpgradeData"},
                                                     {"boss", "BossManager"},
                                                     {"theme", "ThemeManager"},
                                                     {"timeslow", "TimeSlow"},
                                                     {"enemyarmy", "EnemyArmy"},
                                                     {"goals", "FollowerTrigger"},
                                                     {"camerafollow", "CustomVcamFollow"},
                                                     {"camerascale", "CameraScale"},
                                                     {"crowd", "PlayerController"},
                                                     {"army", "CrowdArmy"}};
    return tables;
}

// The start cell is the origin, x grows with the column and z grows towards the top row of the
// map. With the start at column 3, row 10 and a pitch of 2, the cell at column 5, row 7 lies at x
// = 4, z = 6.
Vec3 LevelDesc::CellPosition(int col, int row) const {
    return Vec3(static_cast<float>(col - startCol) * pitch, 0.f, static_cast<float>(startRow - row) * pitch);
}

// Null means the file had no such table; an empty list means it was there without usable settings.
// The pointer refers into managers and lasts only until that vector changes.
const std::vector<FieldSetting>* LevelDesc::Manager(std::string_view table) const {
    for (auto& [name, settings] : managers)
        if (name == table) return &settings;
    return nullptr;
}

std::string LevelRead::Format(const std::string& source) const {
    std::string out;
    size_t shown = 0;
    for (const LevelProblem& p : problems) {
        if (shown++ == LevelLimits::kMaxProblems) break;
        out += source + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    }
    // Adds the stored problems past the limit to those that were never stored. Were the limit 50,
    // 70 stored and 5 dropped would give 70 - 50 + 5 = 25. The min keeps the unsigned subtraction
    // from wrapping when fewer are stored than the limit.
    const size_t rest =
        problems.size() - std::min(problems.size(), LevelLimits::kMaxProblems) + problemsNotShown;
    if (rest > 0) out += source + ": " + std::to_string(rest) + " more problems not shown\n";
    return out;
}

LevelRead ReadLevelText(std::string_view text, std::string_view expectedName) {
    // Must come before the run, because the field checks look up each kind's template.
    RegisterLevelTemplates();
    return Reader(text, expectedName).Run();
}

LevelRead ReadLevelFile(const std::filesystem::path& file) {
    // Refused before reading: a level file bigger than the limit, a folder, a pipe or a device.
    auto bytes = storage::ReadFileBytes(file, LevelLimits::kMaxFileBytes);
    if (!bytes) {
        LevelRead r;
        r.problems.push_back({1, "cannot read the level file: " + bytes.ErrorMessage()});
        return r;
    }
    const std::string text(bytes.Value().begin(), bytes.Value().end());
    // The level's name has to match the file name without its last extension, so Level_3.toml must
    // hold the name "Level_3".
    return ReadLevelText(text, file.stem().string());
}

}  // namespace tt::game
