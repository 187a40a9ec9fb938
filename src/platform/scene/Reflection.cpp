/*
 * Lists, sets, prints and remaps a component's fields without knowing the component's type. Each
 * of the four functions at the end builds a visitor, hands it to the component's Visit and returns
 * what the visitor gathered, or, for remapping, leaves the changes in the component. Setter and
 * Printer act on the first field with the wanted name, and the FieldRef then leads to the Set or
 * Print overload for that field's type. A refused value is reported as text and leaves the field
 * as it was.
 */
#include "platform/scene/Reflection.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/scene/Component.h"

namespace tt {

namespace {

struct NameCollector : FieldVisitor {
    std::vector<std::string> names;
    void Field(const char* n, FieldRef) override { names.emplace_back(n); }
};

// Only the integer and floating alternatives count as numbers; a bool or string is refused and out
// stays unset. Integers beyond 2^53 may be rounded on the way to double.
bool AsNumber(const FieldValue& v, double& out) {
    if (auto* i = std::get_if<int64_t>(&v.value)) {
        out = static_cast<double>(*i);
        return true;
    }
    if (auto* d = std::get_if<double>(&v.value)) {
        out = *d;
        return true;
    }
    return false;
}

/// A finite number a float can hold; anything else would be undefined to convert.
bool FitsFloat(double d) {
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// NaN fails the first compare because it equals nothing. Infinity equals its own floor, so the
// range compares are what stop it.
bool FitsInt(double d) {
    return d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

// An empty list succeeds with an empty result. On a bad element, out keeps the numbers read so
// far, so callers must look at the return value first.
bool AsNumbers(const FieldValue& v, std::vector<double>& out) {
    auto* list = std::get_if<FieldValue::List>(&v.value);
    if (!list) return false;
    out.clear();
    for (auto& e : *list) {
        double d;
        if (!AsNumber(e, d)) return false;
        out.push_back(d);
    }
    return true;
}

// Goes through doubles so that each number is checked before it is narrowed: one 1e39 in the list
// fails the whole list.
bool AsNumbers(const FieldValue& v, std::vector<float>& out) {
    std::vector<double> d;
    if (!AsNumbers(v, d)) return false;
    out.clear();
    for (double x : d) {
        if (!FitsFloat(x)) return false;
        out.push_back(static_cast<float>(x));
    }
    return true;
}

// Two digits make one channel: "#FF8000" runs the loop three times and gives 255, 128 and 0, while
// alpha keeps its preset 255, so c becomes about (1, 0.5, 0, 1). c is written only after every
// digit has parsed, so a bad string leaves it alone.
bool ParseHexColor(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned vals[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[1 + i * 2 + k];
            v <<= 4;
            if (ch >= '0' && ch <= '9')
                v |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                v |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                v |= static_cast<unsigned>(ch - 'A' + 10);
            else
                return false;
        }
        vals[i] = v;
    }
    c = {vals[0] / 255.f, vals[1] / 255.f, vals[2] / 255.f, vals[3] / 255.f};
    return true;
}

// Converts one FieldValue into the field called target. Both target and value refer to the
// caller's data, so a Setter must not outlive them. found is kept apart from error so that a
// missing field and a refused value can be told apart.
struct Setter : FieldVisitor {
    std::string_view target;
    const FieldValue& value;
    bool found = false;
    std::string error;
    Setter(std::string_view t, const FieldValue& v) : target(t), value(v) {}

    bool Match(const char* n) {
        if (found || target != n) return false;
        found = true;
        return true;
    }
    void Field(const char* n, FieldRef f) override {
        if (Match(n)) f.Visit([this](auto& field) { Set(field); });
    }
    void Set(int& f) {
        double d;
        // A whole number written as a double passes, so 3.0 sets 3, while 3.5 and NaN stop here.
        // Infinity gets through and is caught by the range test below.
        if (!AsNumber(value, d) || d != std::floor(d)) {
            error = "expected an integer";
            return;
        }
        // Must come before the cast, since converting a double outside int's range is undefined.
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            error = "integer out of range";
            return;
        }
        f = static_cast<int>(d);
    }
    void Set(float& f) {
        double d;
        if (!AsNumber(value, d)) {
            error = "expected a number";
            return;
        }
        if (!FitsFloat(d)) {
            error = "number out of range";
            return;
        }
        f = static_cast<float>(d);
    }
    void Set(bool& f) {
        // Numbers do not stand in for booleans: 0 or 1 gives the error.
        if (auto* b = std::get_if<bool>(&value.value))
            f = *b;
        else
            error = "expected true or false";
    }
    void Set(std::string& f) {
        if (auto* s = std::get_if<std::string>(&value.value))
            f = *s;
        else
            error = "expected a string";
    }
    void Set(Vec2& f) {
        std::vector<float> v;
        if (!AsNumbers(value, v) || v.size() != 2) {
            error = "expected a list of 2 numbers";
            return;
        }
        f = {v[0], v[1]};
    }
    void Set(Vec3& f) {
        std::vector<float> v;
        if (!AsNumbers(value, v) || v.size() != 3) {
            error = "expected a list of 3 numbers";
            return;
        }
        f = {v[0], v[1], v[2]};
    }
    void Set(Quat& f) {
        std::vector<float> v;
        // Three angles, not four quaternion components; Printer writes the same form back.
        if (!AsNumbers(value, v) || v.size() != 3) {
            error = "expected a list of 3 Euler angles in degrees";
            return;
        }
        f = math::Euler(v[0], v[1], v[2]);
    }
    void Set(Color& f) {
        if (auto* s = std::get_if<std::string>(&value.value)) {
            if (!ParseHexColor(*s, f)) error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
            return;
        }
        std::vector<float> v;
        if (!AsNumbers(value, v) || (v.size() != 3 && v.size() != 4)) {
            error = "expected a colour \"#RRGGBB\" or a list of 3 or 4 numbers";
            return;
        }
        // List numbers are stored unscaled, so they use the 0 to 1 scale that hex channels have
        // after their division by 255. Without a fourth number the colour is opaque.
        f = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.f};
    }
    void Set(EnumField& f) {
        if (auto* s = std::get_if<std::string>(&value.value)) {
            // Names are compared exactly, including case, and the position of the match becomes
            // the value.
            for (int i = 0; i < f.count; ++i)
                if (*s == f.names[i]) {
                    f.value = i;
                    return;
                }
            std::string list;
            for (int i = 0; i < f.count; ++i) list += (i ? ", " : "") + std::string(f.names[i]);
            error = "unknown value \"" + *s + "\" (expected one of " + (list.empty() ? "none" : list) + ")";
            return;
        }
        double d;
        // A number is accepted in place of a name if it is whole and in range: with three names, 0
        // to 2 pass and 3 is refused.
        if (AsNumber(value, d) && d == std::floor(d) && d >= 0 && (f.count == 0 || d < f.count)) {
            f.value = static_cast<int>(d);
            return;
        }
        error = "expected a name of the enumeration";
    }
    void Set(RefField&) { error = "is a reference and cannot be set from data"; }
    void Set(RefListField&) { error = "is a list of references and cannot be set from data"; }
    void Set(std::vector<int>& f) {
        std::vector<double> v;
        if (!AsNumbers(value, v)) {
            error = "expected a list of integers";
            return;
        }
        // Filled on the side and moved in at the end, so a bad element late in the list cannot
        // leave the field half changed.
        std::vector<int> out;
        for (double x : v) {
            if (!FitsInt(x)) {
                // 3000000000 is whole but too large and is reported as out of range; 2.5 or
                // infinity gets the other message.
                error = std::isfinite(x) && x == std::floor(x) ? "integer out of range"
                                                               : "expected a list of integers";
                return;
            }
            out.push_back(static_cast<int>(x));
        }
        f = std::move(out);
    }
    void Set(std::vector<float>& f) {
        std::vector<float> v;
        if (!AsNumbers(value, v)) {
            error = "expected a list of numbers";
            return;
        }
        f = std::move(v);
    }
    void Set(std::vector<std::string>& f) {
        auto* list = std::get_if<FieldValue::List>(&value.value);
        std::vector<std::string> out;
        if (list)
            for (auto& e : *list) {
                auto* s = std::get_if<std::string>(&e.value);
                if (!s) {
                    // Clearing list marks the failure, so the single test after the loop covers
                    // both a value that is no list and an element of the wrong type. The two
                    // overloads below do the same.
                    list = nullptr;
                    break;
                }
                out.push_back(*s);
            }
        if (!list) {
            error = "expected a list of strings";
            return;
        }
        f = std::move(out);
    }
    void Set(std::vector<Vec3>& f) {
        auto* list = std::get_if<FieldValue::List>(&value.value);
        std::vector<Vec3> out;
        if (list)
            for (auto& e : *list) {
                std::vector<float> v;
                // Each element is itself a list, converted with the same range check as a single
                // Vec3.
                if (!AsNumbers(e, v) || v.size() != 3) {
                    list = nullptr;
                    break;
                }
                out.emplace_back(v[0], v[1], v[2]);
            }
        if (!list) {
            error = "expected a list of [x, y, z] lists";
            return;
        }
        f = std::move(out);
    }
    void Set(std::vector<Color>& f) {
        auto* list = std::get_if<FieldValue::List>(&value.value);
        std::vector<Color> out;
        if (list)
            for (auto& e : *list) {
                Color c;
                auto* s = std::get_if<std::string>(&e.value);
                // Elements must be hex strings here; number lists, which a single Color accepts,
                // are refused.
                if (!s || !ParseHexColor(*s, c)) {
                    list = nullptr;
                    break;
                }
                out.push_back(c);
            }
        if (!list) {
            error = "expected a list of \"#RRGGBB\" colours";
            return;
        }
        f = std::move(out);
    }
};

// Goes through the handle, so a reference to a destroyed object prints null just like one that was
// never set.
std::string RefText(const RefBase& r) {
    Object* o = r.object();
    if (!o) return "null";
    std::ostringstream s;
    s << "<" << o->TypeName() << " #" << o->id().index << ">";
    return s.str();
}

// Writes the field called target as text. The Print overloads take non-const references because
// the visited fields arrive that way; they change nothing.
struct Printer : FieldVisitor {
    std::string_view target;
    std::ostringstream out;
    bool found = false;
    explicit Printer(std::string_view t) : target(t) {}
    bool Match(const char* n) {
        if (found || target != n) return false;
        found = true;
        return true;
    }
    void Field(const char* n, FieldRef f) override {
        if (Match(n)) f.Visit([this](auto& field) { Print(field); });
    }
    void Print(int& v) { out << v; }
    void Print(float& v) { out << v; }
    void Print(bool& v) { out << (v ? "true" : "false"); }
    void Print(std::string& v) { out << '"' << v << '"'; }
    void Print(Vec2& v) { out << "[" << v.x << ", " << v.y << "]"; }
    void Print(Vec3& v) { out << "[" << v.x << ", " << v.y << ", " << v.z << "]"; }
    void Print(Quat& v) {
        Vec3 e = math::EulerAngles(v);
        out << "[" << e.x << ", " << e.y << ", " << e.z << "]";
    }
    void Print(Color& v) { out << "[" << v.r << ", " << v.g << ", " << v.b << ", " << v.a << "]"; }
    void Print(EnumField& v) {
        // A value with no name prints as its number, which also keeps the index inside names.
        if (v.value >= 0 && v.value < v.count)
            out << '"' << v.names[v.value] << '"';
        else
            out << v.value;
    }
    void Print(RefField& v) { out << RefText(*v.ref); }
    void Print(RefListField& v) {
        out << "[";
        for (size_t i = 0; i < v.size(v.list); ++i) out << (i ? ", " : "") << RefText(*v.at(v.list, i));
        out << "]";
    }
    // Elements are streamed as they are, so strings in a list appear without the quotes that a
    // single string field gets.
    template <class T>
    void List(std::vector<T>& v) {
        out << "[";
        for (size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
        out << "]";
    }
    void Print(std::vector<int>& v) { List(v); }
    void Print(std::vector<float>& v) { List(v); }
    void Print(std::vector<std::string>& v) { List(v); }
    void Print(std::vector<Vec3>& v) { out << v.size() << " points"; }
    void Print(std::vector<Color>& v) { out << v.size() << " colours"; }
};

// Points references at new objects, using a map from the packed id of the old object to its
// replacement. A reference whose target is not in the map keeps its target, so links leading
// outside a copied group survive.
struct Remapper : FieldVisitor {
    const ObjectRemap& map;
    explicit Remapper(const ObjectRemap& m) : map(m) {}
    void Remap(RefBase& r, bool (*accepts)(Object*)) {
        auto it = map.find(r.id().Packed());
        // The field's own accepts check has the last word; if it refuses the replacement, the old
        // reference stays.
        if (it != map.end() && accepts(it->second)) r = RefBase(it->second->id());
    }
    // Every field of every cloned component comes through here and most are not references:
    // the test stays a pair of compares, the work sits out of line.
    void Field(const char*, FieldRef f) override {
        if (RefField* ref = f.As<RefField>())
            RemapField(*ref);
        else if (RefListField* list = f.As<RefListField>())
            RemapList(*list);
    }
    [[gnu::noinline]] void RemapField(RefField& f) { Remap(*f.ref, f.accepts); }
    [[gnu::noinline]] void RemapList(RefListField& f) {
        for (size_t i = 0; i < f.size(f.list); ++i) Remap(*f.at(f.list, i), f.accepts);
    }
};

}  // namespace

std::vector<std::string> FieldNames(Component& c) {
    NameCollector n;
    c.Visit(n);
    return n.names;
}

// Returns an empty string on success, otherwise the reason. found is tested first because an
// unmatched name leaves error empty, which would read as success.
std::string SetFieldByName(Component& c, std::string_view name, const FieldValue& value) {
    Setter s(name, value);
    c.Visit(s);
    if (!s.found) return "unknown field \"" + std::string(name) + "\" on " + c.TypeName();
    return s.error;
}

// An unknown name gives an empty string, not an error; an empty string field still prints its two
// quotes.
std::string FieldToString(Component& c, std::string_view name) {
    Printer p(name);
    c.Visit(p);
    return p.out.str();
}

// Edits c in place, so it belongs on the copy and not on the original.
void RemapRefs(Component& c, const ObjectRemap& map) {
    Remapper r(map);
    c.Visit(r);
}

}  // namespace tt
