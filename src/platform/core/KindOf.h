#pragma once
// Properties of an object's dynamic type, answered from a per-thread table of the dynamic types
// seen so far: per-frame scans over an object's components pay a type identity lookup instead
// of dynamic_cast walks of the class hierarchy.

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace tt {

/// `of(object)` for the first object of each dynamic type; later objects of that type get the
/// remembered value. `Tag` names the property: one table per tag. `of` must depend on the
/// dynamic type alone.
template <class Tag, class Base, class Of>
uint8_t ByDynamicType(const Base& object, Of of) {
    struct Known {
        const std::type_info* type;
        uint8_t value;
    };
    // A type can have several type_info objects across shared libraries: that only adds rows.
    thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(object);
    for (const Known& k : known)
        if (k.type == type) return k.value;
    const uint8_t value = of(object);
    known.push_back({type, value});
    return value;
}

/// Whether the object's dynamic type derives from T (a remembered dynamic_cast test).
template <class T, class Base>
bool IsKindOf(const Base& object) {
    if constexpr (std::is_base_of_v<T, Base>)
        return true;
    else
        return ByDynamicType<T>(
            object, [](const Base& o) -> uint8_t { return dynamic_cast<const T*>(&o) != nullptr; });
}

}  // namespace tt
