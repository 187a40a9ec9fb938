#pragma once
// Properties of an object's dynamic type, answered from a per-thread table of the dynamic types
// seen so far: per-frame scans over an object's components pay a type identity lookup instead
// of dynamic_cast walks of the class hierarchy.

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace tt {

/// `of(object)` for the first object of each dynamic type; later objects of that type get the
/// remembered value (past 64 types per tag, `of` runs each time). `Tag` names the property: one
/// table per tag. `of` must depend on the dynamic type alone.
template <class Tag, class Base, class Of>
uint8_t ByDynamicType(const Base& object, Of of) {
    struct Known {
        const std::type_info* type;
        uint8_t value;
    };
    // Plain arrays: thread-local data of trivial type needs no initialisation check per call.
    // A type can have several type_info objects across shared libraries: that only adds rows.
    constexpr int kRows = 64;
    thread_local Known known[kRows];
    thread_local int rows = 0;
    const std::type_info* type = &typeid(object);
    for (int i = 0; i < rows; ++i)
        if (known[i].type == type) return known[i].value;
    const uint8_t value = of(object);
    if (rows < kRows) known[rows++] = {type, value};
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
