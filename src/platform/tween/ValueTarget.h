#pragma once
// Where a colour or float tween reads and writes its value. Written against handles, not raw
// pointers, so a tween never touches a value whose owner is gone.

#include <functional>
#include <utility>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tt {

/// A value a tween animates: a getter/setter pair, guarded by `link` (the object that owns the
/// value; the tween is dropped once that handle dies, and kill-by-target finds it through it).
template <class T>
struct ValueTarget {
    RefBase link;
    std::function<T()> get;
    std::function<void(const T&)> set;

    /// A field of a component, e.g. ColorTarget::Field(*image, image->color).
    static ValueTarget Field(Component& owner, T& field) {
        T* p = &field;
        return {RefBase(owner.id()), [p] { return *p; }, [p](const T& v) { *p = v; }};
    }
    /// Any accessor pair; `owner` may be a component or a game object (or null for none).
    static ValueTarget Accessors(const Object* owner, std::function<T()> get,
                                 std::function<void(const T&)> set) {
        return {owner ? RefBase(owner->id()) : RefBase(), std::move(get), std::move(set)};
    }
};

using ColorTarget = ValueTarget<Color>;
using FloatTarget = ValueTarget<float>;

}  // namespace tt
