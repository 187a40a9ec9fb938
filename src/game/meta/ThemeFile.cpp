/*
 * Reads theme definitions from TOML text or a file and turns each valid table into a ThemeSOS.
 * Both entry points parse first, return at once on a parse problem, and otherwise share Read,
 * which checks the document's shape and passes each table to a Reader. The Reader collects
 * problems with their line numbers and carries on, so one run reports as many as it can. A single
 * problem anywhere empties the theme list.
 */
#include "game/meta/ThemeFile.h"

#include <toml++/toml.h>

#include <set>
#include <sstream>

#include "game/shared/TomlShape.h"

namespace tt::game {

namespace {

// The order must match `targets` in Reader::Theme, which pairs key and colour by index.
const char* const kColourKeys[] = {"walls", "ground", "water", "sky",    "foliage",
                                   "trunk", "rock",   "shore", "ambient"};

// Accepts exactly "#RRGGBB" in either letter case and writes `out` only on success, so a failed
// parse leaves the previous colour.
bool ParseColour(std::string_view text, Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[static_cast<size_t>(1 + 2 * i + k)];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            // Builds the value one hex digit at a time: "1A" gives 1, then 1 * 16 + 10 = 26, which
            // becomes about 0.102 after the division by 255.
            v[i] = v[i] * 16 + static_cast<unsigned>(d);
        }
    }
    out = Color(static_cast<float>(v[0]) / 255.f, static_cast<float>(v[1]) / 255.f,
                static_cast<float>(v[2]) / 255.f);
    return true;
}

class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    void Problem(const toml::node* at, const std::string& message) {
        Problem(at ? static_cast<int>(at->source().begin.line) : 1, message);
    }
    void Problem(int line, const std::string& message) {
        out_ << source_ << ":" << line << ": " << message << "\n";
    }
    std::string problems() const { return out_.str(); }

    // Checks one table completely before deciding: `sound` drops to false on any problem, but the
    // later checks still run. `names` is shared by all tables of the document to catch duplicates.
    void Theme(const toml::table& t, ThemeRead& read, std::set<std::string>& names) {
        ThemeLook look;
        bool sound = true;
        for (auto& [key, node] : t) {
            const std::string_view k = key.str();
            bool known = k == "name" || k == "fogStart" || k == "fogEnd";
            for (const char* c : kColourKeys) known = known || k == c;
            if (!known) {
                Problem(&node, "unknown key \"" + std::string(k) +
                                   "\" (expected name, walls, ground, water, sky, ambient, fogStart, fogEnd, "
                                   "foliage, trunk, "
                                   "rock, shore)");
                sound = false;
            }
        }
        const toml::node* name = t.get("name");
        if (!name || !name->is_string() || name->as_string()->get().empty()) {
            Problem(name ? name : &t, "a theme needs a name (a text)");
            sound = false;
        } else {
            look.name = name->as_string()->get();
            // insert reports false in `second` when an earlier table already used the name.
            if (!names.insert(look.name).second) {
                Problem(name, "a second theme named \"" + look.name + "\"");
                sound = false;
            }
        }
        Color* targets[] = {&look.walls, &look.ground, &look.water, &look.sky,    &look.foliage,
                            &look.trunk, &look.rock,   &look.shore, &look.ambient};
        for (size_t i = 0; i < std::size(kColourKeys); ++i) {
            const toml::node* n = t.get(kColourKeys[i]);
            // Only the ambient colour may be left out; the look then keeps the value ThemeLook
            // starts with.
            const bool optional = std::string_view(kColourKeys[i]) == "ambient";
            if (!n) {
                if (!optional) {
                    Problem(&t, "theme \"" + look.name + "\" has no " + kColourKeys[i] + " colour");
                    sound = false;
                }
                continue;
            }
            if (!n->is_string() || !ParseColour(n->as_string()->get(), *targets[i])) {
                Problem(n, std::string(kColourKeys[i]) + " must be a colour \"#RRGGBB\"");
                sound = false;
            }
        }
        auto distance = [&](const char* key, float& v) {
            const toml::node* n = t.get(key);
            // A missing distance is allowed and leaves the default in place.
            if (!n) return;
            const auto d = n->value<double>();
            // The range test is written as a negation so that TOML's nan fails it as well; every
            // comparison with nan is false.
            if (!d || !(*d >= 0.0 && *d <= 1000.0)) {
                Problem(n, std::string(key) + " must be a number of units from 0 to 1000");
                sound = false;
                return;
            }
            v = static_cast<float>(*d);
        };
        distance("fogStart", look.fogStart);
        distance("fogEnd", look.fogEnd);
        // Runs after both distances are read, so a file that sets only one is compared with the
        // other's default. Equal distances are refused. An earlier problem skips this test, as the
        // values may then not be the file's own.
        if (sound && look.fogEnd <= look.fogStart) {
            Problem(t.get("fogEnd") ? t.get("fogEnd") : &t, "fogEnd must lie beyond fogStart");
            sound = false;
        }
        if (sound) read.themes.push_back(ThemeSOS::FromLook(look));
    }

private:
    std::string source_;
    std::ostringstream out_;
};

ThemeRead Read(const toml::table& doc, const std::string& source) {
    ThemeRead read;
    Reader r(source);
    // Stray top-level keys are reported but do not stop the tables from being checked.
    for (auto& [key, node] : doc)
        if (key.str() != "theme")
            r.Problem(&node, "unknown key \"" + std::string(key.str()) + "\" (expected [[theme]] tables)");
    const toml::node* list = doc.get("theme");
    const toml::array* arr = list ? list->as_array() : nullptr;
    // Covers a missing key, a `theme` that is not an array, and an empty array.
    if (!arr || arr->empty()) {
        r.Problem(list, "no [[theme]] tables");
    } else if (static_cast<int>(arr->size()) > kMaxThemes) {
        r.Problem(list, std::to_string(arr->size()) + " themes; at most " + std::to_string(kMaxThemes));
    } else {
        std::set<std::string> names;
        for (const toml::node& n : *arr) {
            // An array such as theme = [1, 2] gets this far, so each element's type is checked.
            if (const toml::table* t = n.as_table())
                r.Theme(*t, read, names);
            else
                r.Problem(&n, "theme must be a [[theme]] table");
        }
    }
    read.problems = r.problems();
    // ok() just means that no problem was recorded, so the themes that passed are dropped along
    // with the faulty ones.
    if (!read.ok()) read.themes.clear();
    return read;
}

}  // namespace

ThemeRead ReadThemeText(std::string_view text, const std::string& source) {
    toml::table doc;
    // A parse problem is returned alone, since there is no document to check further.
    if (auto problem = ParseTomlText(text, source, kMaxThemeFileBytes, doc)) {
        ThemeRead read;
        read.problems = ProblemLine(source, *problem);
        return read;
    }
    return Read(doc, source);
}

ThemeRead ReadThemeFile(const std::filesystem::path& file) {
    toml::table doc;
    if (auto problem = ParseTomlFile(file, kMaxThemeFileBytes, doc)) {
        ThemeRead read;
        read.problems = ProblemLine(file.string(), *problem);
        return read;
    }
    return Read(doc, file.string());
}

std::filesystem::path DefaultThemeFile() {
    return std::filesystem::path(TT_CONTENT_DIR) / "themes.toml";
}

}  // namespace tt::game
