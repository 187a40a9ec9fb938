#pragma once
// The one-instance rule of managers: the first instance claims the static field; a second
// instance that finds it set destroys its own object.

#include "platform/scene/Engine.h"

namespace tt {

template <class T>
struct SingleInstance {
    /// Claims the instance for `self`. Returns false (and destroys self's object) if another
    /// live instance holds it.
    static bool Claim(T* self, Ref<T>& field) {
        if (field && field.get() != self) {
            Destroy(self->gameObject());
            return false;
        }
        field = Ref<T>(self);
        return true;
    }
    /// Releases the field when `self` holds it (call from OnDestroy).
    static void Release(T* self, Ref<T>& field) {
        if (field.get() == self) field.Reset();
    }
};

}  // namespace tt
