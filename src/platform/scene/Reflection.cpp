#include "platform/scene/Reflection.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/scene/Component.h"

namespace tt {

namespace {

struct NameCollector : FieldVisitorBase {
    std::vector<std::string> names;
    void Add(const char* n) { names.emplace_back(n); }
    void Field(const char* n, int&) override { Add(n); }
    void Field(const char* n, float&) override { Add(n); }
    void Field(const char* n, bool&) override { Add(n); }
    void Field(const char* n, std::string&) override { Add(n); }
    void Field(const char* n, Vec2&) override { Add(n); }
    void Field(const char* n, Vec3&) override { Add(n); }
    void Field(const char* n, Quat&) override { Add(n); }
    void Field(const char* n, Color&) override { Add(n); }
    void Field(const char* n, EnumField&) override { Add(n); }
    void Field(const char* n, RefField&) override { Add(n); }
    void Field(const char* n, RefListField&) override { Add(n); }
    void Field(const char* n, std::vector<int>&) override { Add(n); }
    void Field(const char* n, std::vector<float>&) override { Add(n); }
    void Field(const char* n, std::vector<std::string>&) override { Add(n); }
    void Field(const char* n, std::vector<Vec3>&) override { Add(n); }
    void Field(const char* n, std::vector<Color>&) override { Add(n); }
};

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

bool FitsInt(double d) {
    return d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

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

struct Setter : FieldVisitorBase {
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
    void Field(const char* n, int& f) override {
        if (!Match(n)) return;
        double d;
        if (!AsNumber(value, d) || d != std::floor(d)) {
            error = "expected an integer";
            return;
        }
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            error = "integer out of range";
            return;
        }
        f = static_cast<int>(d);
    }
    void Field(const char* n, float& f) override {
        if (!Match(n)) return;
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
    void Field(const char* n, bool& f) override {
        if (!Match(n)) return;
        if (auto* b = std::get_if<bool>(&value.value))
            f = *b;
        else
            error = "expected true or false";
    }
    void Field(const char* n, std::string& f) override {
        if (!Match(n)) return;
        if (auto* s = std::get_if<std::string>(&value.value))
            f = *s;
        else
            error = "expected a string";
    }
    void Field(const char* n, Vec2& f) override {
        if (!Match(n)) return;
        std::vector<float> v;
        if (!AsNumbers(value, v) || v.size() != 2) {
            error = "expected a list of 2 numbers";
            return;
        }
        f = {v[0], v[1]};
    }
    void Field(const char* n, Vec3& f) override {
        if (!Match(n)) return;
        std::vector<float> v;
        if (!AsNumbers(value, v) || v.size() != 3) {
            error = "expected a list of 3 numbers";
            return;
        }
        f = {v[0], v[1], v[2]};
    }
    void Field(const char* n, Quat& f) override {
        if (!Match(n)) return;
        std::vector<float> v;
        if (!AsNumbers(value, v) || v.size() != 3) {
            error = "expected a list of 3 Euler angles in degrees";
            return;
        }
        f = math::Euler(v[0], v[1], v[2]);
    }
    void Field(const char* n, Color& f) override {
        if (!Match(n)) return;
        if (auto* s = std::get_if<std::string>(&value.value)) {
            if (!ParseHexColor(*s, f)) error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
            return;
        }
        std::vector<float> v;
        if (!AsNumbers(value, v) || (v.size() != 3 && v.size() != 4)) {
            error = "expected a colour \"#RRGGBB\" or a list of 3 or 4 numbers";
            return;
        }
        f = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.f};
    }
    void Field(const char* n, EnumField& f) override {
        if (!Match(n)) return;
        if (auto* s = std::get_if<std::string>(&value.value)) {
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
        if (AsNumber(value, d) && d == std::floor(d) && d >= 0 && (f.count == 0 || d < f.count)) {
            f.value = static_cast<int>(d);
            return;
        }
        error = "expected a name of the enumeration";
    }
    void Field(const char* n, RefField&) override {
        if (Match(n)) error = "is a reference and cannot be set from data";
    }
    void Field(const char* n, RefListField&) override {
        if (Match(n)) error = "is a list of references and cannot be set from data";
    }
    void Field(const char* n, std::vector<int>& f) override {
        if (!Match(n)) return;
        std::vector<double> v;
        if (!AsNumbers(value, v)) {
            error = "expected a list of integers";
            return;
        }
        std::vector<int> out;
        for (double x : v) {
            if (!FitsInt(x)) {
                error = std::isfinite(x) && x == std::floor(x) ? "integer out of range"
                                                               : "expected a list of integers";
                return;
            }
            out.push_back(static_cast<int>(x));
        }
        f = std::move(out);
    }
    void Field(const char* n, std::vector<float>& f) override {
        if (!Match(n)) return;
        std::vector<float> v;
        if (!AsNumbers(value, v)) {
            error = "expected a list of numbers";
            return;
        }
        f = std::move(v);
    }
    void Field(const char* n, std::vector<std::string>& f) override {
        if (!Match(n)) return;
        auto* list = std::get_if<FieldValue::List>(&value.value);
        std::vector<std::string> out;
        if (list)
            for (auto& e : *list) {
                auto* s = std::get_if<std::string>(&e.value);
                if (!s) {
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
    void Field(const char* n, std::vector<Vec3>& f) override {
        if (!Match(n)) return;
        auto* list = std::get_if<FieldValue::List>(&value.value);
        std::vector<Vec3> out;
        if (list)
            for (auto& e : *list) {
                std::vector<float> v;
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
    void Field(const char* n, std::vector<Color>& f) override {
        if (!Match(n)) return;
        auto* list = std::get_if<FieldValue::List>(&value.value);
        std::vector<Color> out;
        if (list)
            for (auto& e : *list) {
                Color c;
                auto* s = std::get_if<std::string>(&e.value);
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

std::string RefText(const RefBase& r) {
    Object* o = r.object();
    if (!o) return "null";
    std::ostringstream s;
    s << "<" << o->TypeName() << " #" << o->id().index << ">";
    return s.str();
}

struct Printer : FieldVisitorBase {
    std::string_view target;
    std::ostringstream out;
    bool found = false;
    explicit Printer(std::string_view t) : target(t) {}
    bool Match(const char* n) {
        if (found || target != n) return false;
        found = true;
        return true;
    }
    void Field(const char* n, int& v) override {
        if (Match(n)) out << v;
    }
    void Field(const char* n, float& v) override {
        if (Match(n)) out << v;
    }
    void Field(const char* n, bool& v) override {
        if (Match(n)) out << (v ? "true" : "false");
    }
    void Field(const char* n, std::string& v) override {
        if (Match(n)) out << '"' << v << '"';
    }
    void Field(const char* n, Vec2& v) override {
        if (Match(n)) out << "[" << v.x << ", " << v.y << "]";
    }
    void Field(const char* n, Vec3& v) override {
        if (Match(n)) out << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    }
    void Field(const char* n, Quat& v) override {
        if (!Match(n)) return;
        Vec3 e = math::EulerAngles(v);
        out << "[" << e.x << ", " << e.y << ", " << e.z << "]";
    }
    void Field(const char* n, Color& v) override {
        if (Match(n)) out << "[" << v.r << ", " << v.g << ", " << v.b << ", " << v.a << "]";
    }
    void Field(const char* n, EnumField& v) override {
        if (!Match(n)) return;
        if (v.value >= 0 && v.value < v.count)
            out << '"' << v.names[v.value] << '"';
        else
            out << v.value;
    }
    void Field(const char* n, RefField& v) override {
        if (Match(n)) out << RefText(*v.ref);
    }
    void Field(const char* n, RefListField& v) override {
        if (!Match(n)) return;
        out << "[";
        for (size_t i = 0; i < v.size(v.list); ++i) out << (i ? ", " : "") << RefText(*v.at(v.list, i));
        out << "]";
    }
    template <class T>
    void List(const char* n, std::vector<T>& v) {
        if (!Match(n)) return;
        out << "[";
        for (size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
        out << "]";
    }
    void Field(const char* n, std::vector<int>& v) override { List(n, v); }
    void Field(const char* n, std::vector<float>& v) override { List(n, v); }
    void Field(const char* n, std::vector<std::string>& v) override { List(n, v); }
    void Field(const char* n, std::vector<Vec3>& v) override {
        if (!Match(n)) return;
        out << v.size() << " points";
    }
    void Field(const char* n, std::vector<Color>& v) override {
        if (!Match(n)) return;
        out << v.size() << " colours";
    }
};

struct Remapper : FieldVisitorBase {
    const ObjectRemap& map;
    explicit Remapper(const ObjectRemap& m) : map(m) {}
    void Remap(RefBase& r, bool (*accepts)(Object*)) {
        auto it = map.find(r.id().Packed());
        if (it != map.end() && accepts(it->second)) r = RefBase(it->second->id());
    }
    void Field(const char*, RefField& f) override { Remap(*f.ref, f.accepts); }
    void Field(const char*, RefListField& f) override {
        for (size_t i = 0; i < f.size(f.list); ++i) Remap(*f.at(f.list, i), f.accepts);
    }
};

}  // namespace

std::vector<std::string> FieldNames(Component& c) {
    NameCollector n;
    c.Visit(n);
    return n.names;
}

std::string SetFieldByName(Component& c, std::string_view name, const FieldValue& value) {
    Setter s(name, value);
    c.Visit(s);
    if (!s.found) return "unknown field \"" + std::string(name) + "\" on " + c.TypeName();
    return s.error;
}

std::string FieldToString(Component& c, std::string_view name) {
    Printer p(name);
    c.Visit(p);
    return p.out.str();
}

void RemapRefs(Component& c, const ObjectRemap& map) {
    Remapper r(map);
    c.Visit(r);
}

}  // namespace tt
