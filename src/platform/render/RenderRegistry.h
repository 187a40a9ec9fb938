#pragma once
// Live drawables of one kind, kept by OnEnable/OnDisable so the renderer never scans the scene.
// Removal swaps the last entry in: O(1), order not meaningful.

#include <vector>

#include "platform/core/CopyStartsEmpty.h"

namespace tt {

/// A drawable's place in its registry; a clone starts unregistered.
struct RenderRegistrySlot {
    int index = -1;
};
using RenderRegistryIndex = CopyStartsEmpty<RenderRegistrySlot>;

template <class T>
class RenderRegistry {
public:
    static void Add(T* t) {
        if (t->registryIndex_->index >= 0) return;
        t->registryIndex_->index = static_cast<int>(items().size());
        items().push_back(t);
    }
    static void Remove(T* t) {
        int i = t->registryIndex_->index;
        if (i < 0) return;
        auto& v = items();
        v[static_cast<size_t>(i)] = v.back();
        v[static_cast<size_t>(i)]->registryIndex_->index = i;
        v.pop_back();
        t->registryIndex_->index = -1;
    }
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace tt
