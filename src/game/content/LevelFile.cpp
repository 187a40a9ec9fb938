#include "game/content/LevelFile.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/content/LevelKinds.h"
#include "game/content/LevelTemplates.h"
#include "platform/scene/Component.h"

namespace tt::game {

namespace {

struct Builtin {
    char symbol;
    const char* kind;
};
// '.' tile, ' ' and '~' water, 'S' the train's start, '#' a wall piece, 'F' the final gate,
// 'r' a recruit, 'e' an enemy troop, 'p' a gate placement tile.
constexpr Builtin kBuiltins[] = {{'.', "tile"},    {' ', "hole"},  {'~', "hole"},
                                 {'S', "start"},   {'#', "wall"},  {'F', "final"},
                                 {'r', "recruit"}, {'e', "enemy"}, {'p', "tile"}};

int LineOf(const toml::node& n) {
    return static_cast<int>(n.source().begin.line);
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string CharName(char c) {
    if (c == '\t') return "'\\t'";
    return std::string("'") + c + "'";
}

bool ToFieldValue(const toml::node& n, FieldValue& out) {
    if (auto* v = n.as_integer()) {
        out = FieldValue(static_cast<int64_t>(v->get()));
        return true;
    }
    if (auto* v = n.as_floating_point()) {
        out = FieldValue(v->get());
        return true;
    }
    if (auto* v = n.as_boolean()) {
        out = FieldValue(v->get());
        return true;
    }
    if (auto* v = n.as_string()) {
        out = FieldValue(v->get());
        return true;
    }
    if (auto* a = n.as_array()) {
        FieldValue::List list;
        for (const toml::node& e : *a) {
            FieldValue fv;
            if (!ToFieldValue(e, fv)) return false;
            list.push_back(std::move(fv));
        }
        out = FieldValue(std::move(list));
        return true;
    }
    return false;
}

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

class Reader {
public:
    Reader(std::string_view text, std::string_view expectedName) : text_(text), expected_(expectedName) {}

    LevelRead Run() {
        toml::table doc;
        try {
            doc = toml::parse(text_);
        } catch (const toml::parse_error& e) {
            Problem(LineOf(e), std::string(e.description()));
            return std::move(out_);
        }
        ReadTop(doc);
        ReadLegend(doc);
        ReadMap(doc);
        ReadPlaces(doc);
        ReadManagers(doc);
        CheckShape();
        std::stable_sort(out_.problems.begin(), out_.problems.end(),
                         [](const LevelProblem& a, const LevelProblem& b) { return a.line < b.line; });
        return std::move(out_);
    }

private:
    static int LineOf(const toml::parse_error& e) { return static_cast<int>(e.source().begin.line); }

    void Problem(int line, std::string message) { out_.problems.push_back({line, std::move(message)}); }

    LevelDesc& desc() { return out_.desc; }
    const LevelDesc& desc() const { return out_.desc; }

    void ReadTop(const toml::table& doc) {
        static const std::set<std::string> known = {"name", "type",   "mode", "pitch",
                                                    "map",  "legend", "place"};
        for (auto& [key, node] : doc) {
            const std::string k(key.str());
            bool isManager = false;
            for (const ManagerTable& m : ManagerTables()) isManager |= k == m.table;
            if (!known.count(k) && !isManager) {
                std::string tables;
                for (const ManagerTable& m : ManagerTables()) tables += std::string(", ") + m.table;
                Problem(game::LineOf(node), "unknown key " + Quoted(k) +
                                                " (expected name, type, mode, pitch, map, legend, place" +
                                                tables + ")");
            }
        }
        if (const toml::node* n = doc.get("name")) {
            if (auto* s = n->as_string()) {
                desc().name = s->get();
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
        if (const toml::node* n = doc.get("pitch")) {
            if (n->is_number()) {
                desc().pitch = static_cast<float>(n->value<double>().value_or(0));
                pitchLine_ = game::LineOf(*n);
                if (!(desc().pitch > 0)) Problem(pitchLine_, "\"pitch\" must be above 0");
            } else {
                Problem(game::LineOf(*n), "\"pitch\" must be a number");
            }
        }
    }

    template <class E>
    void ReadEnum(const toml::table& doc, const char* key, E& out) {
        const toml::node* n = doc.get(key);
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
        e.onTile = kind->defaultOnTile;
        for (auto& [key, node] : t) {
            const std::string k(key.str());
            const int line = game::LineOf(node);
            if (k == "kind" || k == "at") continue;
            if (k == "tile") {
                if (auto* b = node.as_boolean())
                    e.onTile = b->get();
                else
                    Problem(line, what + ": \"tile\" must be true or false");
                continue;
            }
            if (k == "yaw") {
                if (node.is_number())
                    e.yaw = static_cast<float>(node.value<double>().value_or(0));
                else
                    Problem(line, what + ": \"yaw\" must be a number of degrees");
                continue;
            }
            if (k == "offset") {
                FieldValue fv;
                std::vector<float> v;
                if (auto* a = node.as_array();
                    a && a->size() == 3 &&
                    std::all_of(a->begin(), a->end(), [](const toml::node& x) { return x.is_number(); })) {
                    for (const toml::node& x : *a)
                        v.push_back(static_cast<float>(x.value<double>().value_or(0)));
                    e.offset = {v[0], v[1], v[2]};
                } else {
                    Problem(line, what + ": \"offset\" must be a list of 3 numbers");
                }
                continue;
            }
            FieldSetting s{k, {}, line};
            if (!ToFieldValue(node, s.value)) {
                Problem(line, what + ": " + k + ": a table is not a field value");
                continue;
            }
            CheckElementField(*kind, s, what);
            e.fields.push_back(std::move(s));
        }
        return true;
    }

    void CheckElementField(const ElementKind& kind, const FieldSetting& s, const std::string& what) {
        GameObject* templ = KindTemplate(kind);
        if (!templ) {
            if (kind.templates[0] && !missingTemplate_.count(kind.name)) {
                missingTemplate_.insert(kind.name);
                Problem(s.line, what + ": no template for " + std::string(kind.name) + " in this build");
            }
            return;
        }
        if (std::string_view(kind.name) == "start") {
            Problem(s.line, what + ": the train's fields belong in the [train] table");
            return;
        }
        Component* owner = FindFieldOwner(*templ, s.name);
        if (!owner) {
            Problem(s.line, what + ": unknown field " + Quoted(s.name) + " on " + kind.name);
            return;
        }
        if (std::string err = CheckFieldOn(*owner, s); !err.empty())
            Problem(s.line, what + ": " + s.name + ": " + err);
    }

    void ReadLegend(const toml::table& doc) {
        for (const Builtin& b : kBuiltins) {
            LegendEntry e;
            e.symbol = std::string(1, b.symbol);
            e.kind = b.kind;
            e.onTile = FindElementKind(b.kind)->defaultOnTile;
            if (b.symbol == 'p') e.fields.push_back({"isCanBePlacement", FieldValue(true), 0});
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
                const size_t at = l.find(q, l.find('='));
                if (at != std::string::npos && at + 3 == l.size()) first = mapLine_ + 1;
            }
        }
        desc().firstRowLine = first;
        std::vector<std::string> rows = SplitLines(s->get());
        if (!rows.empty() && rows.back().empty()) rows.pop_back();
        desc().rows = rows;
        if (rows.empty()) {
            Problem(mapLine_, "the map is empty");
            return;
        }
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

    void Place(int col, int row, size_t entry, int line) {
        const LegendEntry& e = desc().entries[entry];
        if (e.kind == "hole") return;
        if (e.onTile && e.kind != "tile") desc().placements.push_back({col, row, tileEntry(), line});
        desc().placements.push_back({col, row, entry, line});
    }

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
            col = static_cast<int>((*at)[0].value<int64_t>().value_or(0)) - 1;
            row = static_cast<int>((*at)[1].value<int64_t>().value_or(0)) - 1;
            LegendEntry e;
            e.symbol = "place";
            e.line = line;
            const std::string what =
                "[[place]] at column " + std::to_string(col + 1) + ", row " + std::to_string(row + 1);
            if (!ReadEntry(*t, e, what)) continue;
            desc().entries.push_back(std::move(e));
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
            std::unique_ptr<Component> proto = ManagerPrototype(m.table);
            std::vector<FieldSetting> settings;
            for (auto& [key, node] : *t) {
                FieldSetting s{std::string(key.str()), {}, game::LineOf(node)};
                const std::string what = "[" + std::string(m.table) + "] ";
                if (!ToFieldValue(node, s.value)) {
                    Problem(s.line, what + s.name + ": a table is not a field value");
                    continue;
                }
                if (proto) {
                    std::string err = SetFieldByName(*proto, s.name, s.value);
                    if (!err.empty()) {
                        if (err.rfind("unknown field", 0) == 0)
                            Problem(s.line, what + "unknown field " + Quoted(s.name) + " on " + m.component);
                        else
                            Problem(s.line, what + s.name + ": " + err);
                        continue;
                    }
                }
                if (std::string_view(m.table) == "train" && s.name == "distanceBetweenMovePoints") {
                    double d = 0;
                    if (auto* i = std::get_if<int64_t>(&s.value.value)) d = static_cast<double>(*i);
                    if (auto* f = std::get_if<double>(&s.value.value)) d = *f;
                    trainStep_ = static_cast<float>(d);
                }
                settings.push_back(std::move(s));
            }
            desc().managers.emplace_back(m.table, std::move(settings));
        }
    }

    int TilesAt(int col, int row) const {
        int n = 0;
        for (const Placement& p : desc().placements)
            if (p.col == col && p.row == row && desc().entries[p.entry].kind == "tile") ++n;
        return n;
    }

    static std::string Cell(int col, int row) {
        return "column " + std::to_string(col + 1) + ", row " + std::to_string(row + 1);
    }

    void CheckShape() {
        if (desc().rows.empty()) return;
        if (std::fabs(desc().pitch - trainStep_) > 1e-4f)
            Problem(pitchLine_ ? pitchLine_ : mapLine_, "grid pitch " + Num(desc().pitch) +
                                                            " does not match the train's step " +
                                                            Num(trainStep_) + " (distanceBetweenMovePoints)");
        std::vector<const Placement*> starts, finals;
        for (const Placement& p : desc().placements) {
            const std::string& kind = desc().entries[p.entry].kind;
            if (kind == "start") starts.push_back(&p);
            if (kind == "final") finals.push_back(&p);
            if (kind == "gate" && TilesAt(p.col, p.row) == 0)
                Problem(p.line, "gate at " + Cell(p.col, p.row) + " is not on a tile");
            CheckWallWayOut(p);
        }
        if (starts.empty()) {
            Problem(mapLine_, "no start tile 'S' on the map");
        } else {
            for (size_t i = 1; i < starts.size(); ++i)
                Problem(starts[i]->line, "a second start at " + Cell(starts[i]->col, starts[i]->row) +
                                             " (the first is at " + Cell(starts[0]->col, starts[0]->row) +
                                             ")");
            const Placement& s = *starts[0];
            desc().startCol = s.col;
            desc().startRow = s.row;
            if (int n = TilesAt(s.col, s.row); n != 1)
                Problem(s.line, "the start at " + Cell(s.col, s.row) + " is on " + std::to_string(n) +
                                    " tiles; it must stand on exactly one");
        }
        if (finals.empty()) {
            if (desc().type != LevelType::BONUS) Problem(mapLine_, "no final gate 'F' on the map");
        } else if (starts.size() == 1) {
            for (const Placement* f : finals)
                if (!Reachable(f->col, f->row))
                    Problem(f->line, "the final gate at " + Cell(f->col, f->row) +
                                         " cannot be reached from the start by swipes");
        }
    }

    /// A wall's way through must lead onto a tile, or the train that passes it has nowhere to go.
    void CheckWallWayOut(const Placement& p) {
        const LegendEntry& e = desc().entries[p.entry];
        const char* field = e.kind == "breakable"      ? "directionNeeded"
                            : e.kind == "destructible" ? "successDirection"
                                                       : nullptr;
        if (!field) return;
        std::string dir = "UP";
        for (const FieldSetting& f : e.fields)
            if (f.name == field)
                if (auto* v = std::get_if<std::string>(&f.value.value)) dir = *v;
        int dc = 0, dr = 0;
        if (dir == "UP")
            dr = -1;
        else if (dir == "DOWN")
            dr = 1;
        else if (dir == "RIGHT")
            dc = 1;
        else if (dir == "LEFT")
            dc = -1;
        else
            return;
        if (TilesAt(p.col + dc, p.row + dr) == 0)
            Problem(p.line, e.kind + " wall at " + Cell(p.col, p.row) + ": its " + field + " " + dir +
                                " leads off the tiles");
    }

    static std::string Num(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    /// Slides from the start in the four directions until the next cell has no tile, as the
    /// train does; true when some slide passes over the cell.
    bool Reachable(int col, int row) const {
        int w = 0;
        for (const std::string& r : desc().rows) w = std::max<int>(w, static_cast<int>(r.size()));
        const int h = static_cast<int>(desc().rows.size());
        auto walkable = [&](int c, int r) { return c >= 0 && r >= 0 && c < w && r < h && TilesAt(c, r) > 0; };
        std::vector<char> seen(static_cast<size_t>(w * h), 0), passed(static_cast<size_t>(w * h), 0);
        std::vector<std::pair<int, int>> queue{{desc().startCol, desc().startRow}};
        seen[static_cast<size_t>(desc().startRow * w + desc().startCol)] = 1;
        const int dirs[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
        for (size_t q = 0; q < queue.size(); ++q) {
            auto [c0, r0] = queue[q];
            passed[static_cast<size_t>(r0 * w + c0)] = 1;
            for (auto& d : dirs) {
                int c = c0, r = r0;
                while (walkable(c + d[0], r + d[1])) {
                    c += d[0];
                    r += d[1];
                    passed[static_cast<size_t>(r * w + c)] = 1;
                }
                const size_t i = static_cast<size_t>(r * w + c);
                if (!seen[i]) {
                    seen[i] = 1;
                    queue.push_back({c, r});
                }
            }
        }
        return col >= 0 && row >= 0 && col < w && row < h && passed[static_cast<size_t>(row * w + col)];
    }

    std::string_view text_;
    std::string expected_;
    LevelRead out_;
    std::map<char, size_t> legend_;
    std::set<std::string> missingTemplate_;
    int mapLine_ = 1;
    int pitchLine_ = 0;
    float trainStep_ = 1.5f;
};

}  // namespace

const std::vector<ManagerTable>& ManagerTables() {
    static const std::vector<ManagerTable> tables = {
        {"train", "PlayerControllerTrain"}, {"game", "GameManager"},     {"camera", "VirtualCamera"},
        {"tiles", "TilesManager"},          {"upgrades", "UpgradeData"}, {"boss", "BossManager"},
        {"theme", "ThemeManager"},          {"timeslow", "TimeSlow"}};
    return tables;
}

Vec3 LevelDesc::CellPosition(int col, int row) const {
    return Vec3(static_cast<float>(col - startCol) * pitch, 0.f, static_cast<float>(startRow - row) * pitch);
}

const std::vector<FieldSetting>* LevelDesc::Manager(std::string_view table) const {
    for (auto& [name, settings] : managers)
        if (name == table) return &settings;
    return nullptr;
}

std::string LevelRead::Format(const std::string& source) const {
    std::string out;
    for (const LevelProblem& p : problems)
        out += source + ":" + std::to_string(p.line) + ": " + p.message + "\n";
    return out;
}

LevelRead ReadLevelText(std::string_view text, std::string_view expectedName) {
    RegisterLevelTemplates();
    return Reader(text, expectedName).Run();
}

LevelRead ReadLevelFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LevelRead r;
        r.problems.push_back({1, "cannot open the level file"});
        return r;
    }
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return ReadLevelText(text, file.stem().string());
}

}  // namespace tt::game
