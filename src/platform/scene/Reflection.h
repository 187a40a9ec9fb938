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

/// Every kind of designer field.
enum class FieldKind : uint8_t {
    Int,
    Float,
    Bool,
    String,
    Vec2,
    Vec3,
    Quat,
    Color,
    Enum,
    Ref,
    RefList,
    IntList,
    FloatList,
    StringList,
    Vec3List,
    ColorList,
};

namespace detail {
template <class T>
struct FieldKindOf;
#define TT_FIELD_KIND(Type, Kind)                           \
    template <>                                             \
    struct FieldKindOf<Type> {                              \
        static constexpr FieldKind value = FieldKind::Kind; \
    }
TT_FIELD_KIND(int, Int);
TT_FIELD_KIND(float, Float);
TT_FIELD_KIND(bool, Bool);
TT_FIELD_KIND(std::string, String);
TT_FIELD_KIND(Vec2, Vec2);
TT_FIELD_KIND(Vec3, Vec3);
TT_FIELD_KIND(Quat, Quat);
TT_FIELD_KIND(Color, Color);
TT_FIELD_KIND(EnumField, Enum);
TT_FIELD_KIND(RefField, Ref);
TT_FIELD_KIND(RefListField, RefList);
TT_FIELD_KIND(std::vector<int>, IntList);
TT_FIELD_KIND(std::vector<float>, FloatList);
TT_FIELD_KIND(std::vector<std::string>, StringList);
TT_FIELD_KIND(std::vector<Vec3>, Vec3List);
TT_FIELD_KIND(std::vector<Color>, ColorList);
#undef TT_FIELD_KIND
}  // namespace detail

/// A type a designer field can have directly (enums and references go through their own wrappers).
template <class T>
concept FieldType = requires {
    detail::FieldKindOf<T>::value;
};

/// One designer field of any kind: a pointer to it and its kind, two words passed in registers.
class FieldRef {
public:
    template <FieldType T>
    explicit FieldRef(T& field) : field_(&field), kind_(detail::FieldKindOf<T>::value) {}

    FieldKind kind() const { return kind_; }
    /// The field when it has type T, else null.
    template <FieldType T>
    T* As() const {
        return kind_ == detail::FieldKindOf<T>::value ? static_cast<T*>(field_) : nullptr;
    }
    /// Calls `f` with the field as its own type (one switch over the kind).
    template <class F>
    void Visit(F&& f) const {
        switch (kind_) {
            case FieldKind::Int:
                return f(*static_cast<int*>(field_));
            case FieldKind::Float:
                return f(*static_cast<float*>(field_));
            case FieldKind::Bool:
                return f(*static_cast<bool*>(field_));
            case FieldKind::String:
                return f(*static_cast<std::string*>(field_));
            case FieldKind::Vec2:
                return f(*static_cast<Vec2*>(field_));
            case FieldKind::Vec3:
                return f(*static_cast<Vec3*>(field_));
            case FieldKind::Quat:
                return f(*static_cast<Quat*>(field_));
            case FieldKind::Color:
                return f(*static_cast<Color*>(field_));
            case FieldKind::Enum:
                return f(*static_cast<EnumField*>(field_));
            case FieldKind::Ref:
                return f(*static_cast<RefField*>(field_));
            case FieldKind::RefList:
                return f(*static_cast<RefListField*>(field_));
            case FieldKind::IntList:
                return f(*static_cast<std::vector<int>*>(field_));
            case FieldKind::FloatList:
                return f(*static_cast<std::vector<float>*>(field_));
            case FieldKind::StringList:
                return f(*static_cast<std::vector<std::string>*>(field_));
            case FieldKind::Vec3List:
                return f(*static_cast<std::vector<Vec3>*>(field_));
            case FieldKind::ColorList:
                return f(*static_cast<std::vector<Color>*>(field_));
        }
    }

private:
    void* field_;
    FieldKind kind_;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    /// Called once per listed field, in listing order.
    virtual void Field(const char* name, FieldRef field) = 0;

    template <FieldType T>
    void operator()(const char* name, T& v) {
        Field(name, FieldRef(v));
    }

    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    void operator()(const char* name, E& v) {
        EnumField f{static_cast<int>(v), EnumNames<E>::names, EnumNames<E>::count};
        Field(name, FieldRef(f));
        v = static_cast<E>(f.value);
    }

    template <class T>
    void operator()(const char* name, Ref<T>& v) {
        RefField f{&v, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
        Field(name, FieldRef(f));
    }

    template <class T>
    void operator()(const char* name, std::vector<Ref<T>>& v) {
        RefListField f{
            &v, [](void* l) { return static_cast<std::vector<Ref<T>>*>(l)->size(); },
            [](void* l, size_t i) -> RefBase* { return &(*static_cast<std::vector<Ref<T>>*>(l))[i]; },
            [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
        Field(name, FieldRef(f));
    }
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
