#pragma once
// Designer fields, listed once per component by name:
//   void Visit(FieldVisitor& v) override { v("amount", amount); v("width", width); }
// The same list drives clone remapping, setting fields from level files, and scene dumps.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Object.h"

namespace tt {

/// Names for the values of an enum, so data files and dumps can use "UP" instead of 0.
/// Specialise with TT_ENUM_NAMES(Type, "A", "B", ...) for enums numbered 0, 1, 2, ...
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

#define TT_ENUM_NAMES(Type, ...)                                       \
    template <>                                                        \
    struct tt::EnumNames<Type> {                                       \
        static constexpr const char* const kList[] = {__VA_ARGS__};    \
        static constexpr const char* const* names = kList;             \
        static constexpr int count = sizeof(kList) / sizeof(kList[0]); \
    }

/// A field of an enum type, seen through its integer value.
struct EnumField {
    int value;
    const char* const* names;
    int count;
};

/// Type-erased access to a Ref<T> field: the handle plus a test that an object fits T.
struct RefField {
    RefBase* ref;
    bool (*accepts)(Object*);
};

/// Type-erased access to a std::vector<Ref<T>> field.
struct RefListField {
    void* list;
    size_t (*size)(void*);
    RefBase* (*at)(void*, size_t);
    bool (*accepts)(Object*);
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Quat& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, EnumField& v) = 0;
    virtual void Field(const char* name, RefField& v) = 0;
    virtual void Field(const char* name, RefListField& v) = 0;
    virtual void Field(const char* name, std::vector<int>& v) = 0;
    virtual void Field(const char* name, std::vector<float>& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    virtual void Field(const char* name, std::vector<Vec3>& v) = 0;
    virtual void Field(const char* name, std::vector<Color>& v) = 0;

    void operator()(const char* name, int& v) { Field(name, v); }
    void operator()(const char* name, float& v) { Field(name, v); }
    void operator()(const char* name, bool& v) { Field(name, v); }
    void operator()(const char* name, std::string& v) { Field(name, v); }
    void operator()(const char* name, Vec2& v) { Field(name, v); }
    void operator()(const char* name, Vec3& v) { Field(name, v); }
    void operator()(const char* name, Quat& v) { Field(name, v); }
    void operator()(const char* name, Color& v) { Field(name, v); }
    void operator()(const char* name, std::vector<int>& v) { Field(name, v); }
    void operator()(const char* name, std::vector<float>& v) { Field(name, v); }
    void operator()(const char* name, std::vector<std::string>& v) { Field(name, v); }
    void operator()(const char* name, std::vector<Vec3>& v) { Field(name, v); }
    void operator()(const char* name, std::vector<Color>& v) { Field(name, v); }

    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    void operator()(const char* name, E& v) {
        EnumField f{static_cast<int>(v), EnumNames<E>::names, EnumNames<E>::count};
        Field(name, f);
        v = static_cast<E>(f.value);
    }

    template <class T>
    void operator()(const char* name, Ref<T>& v) {
        RefField f{&v, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
        Field(name, f);
    }

    template <class T>
    void operator()(const char* name, std::vector<Ref<T>>& v) {
        RefListField f{
            &v, [](void* l) { return static_cast<std::vector<Ref<T>>*>(l)->size(); },
            [](void* l, size_t i) -> RefBase* { return &(*static_cast<std::vector<Ref<T>>*>(l))[i]; },
            [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
        Field(name, f);
    }
};

/// A visitor whose every overload does nothing; derive and override what you need.
class FieldVisitorBase : public FieldVisitor {
public:
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, bool&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Quat&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, EnumField&) override {}
    void Field(const char*, RefField&) override {}
    void Field(const char*, RefListField&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<Vec3>&) override {}
    void Field(const char*, std::vector<Color>&) override {}
};

/// A value from a data file, to be assigned to a field by name.
struct FieldValue {
    using List = std::vector<FieldValue>;
    std::variant<std::monostate, int64_t, double, bool, std::string, List> value;

    FieldValue() = default;
    FieldValue(int64_t v) : value(v) {}
    FieldValue(int v) : value(static_cast<int64_t>(v)) {}
    FieldValue(double v) : value(v) {}
    FieldValue(bool v) : value(v) {}
    FieldValue(std::string v) : value(std::move(v)) {}
    FieldValue(const char* v) : value(std::string(v)) {}
    FieldValue(List v) : value(std::move(v)) {}
};

class Component;

/// Names of the designer fields of a component, in listing order.
std::vector<std::string> FieldNames(Component& c);
/// Sets one field by name. Returns an empty string on success, otherwise why not
/// ("unknown field", "expected an integer", ...). The field is left as it was on failure.
std::string SetFieldByName(Component& c, std::string_view name, const FieldValue& value);
/// The field's value as text, as the scene dump prints it; empty optional-like "" if unknown.
std::string FieldToString(Component& c, std::string_view name);
/// Remaps every Ref field of `c` whose target is a key of `map` to the mapped object.
using ObjectRemap = std::unordered_map<uint64_t, Object*>;  // keyed by ObjectId::Packed()
void RemapRefs(Component& c, const ObjectRemap& map);

}  // namespace tt
