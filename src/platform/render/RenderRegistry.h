#pragma once
// Live drawables of one kind, kept by OnEnable/OnDisable so the renderer never scans the scene.
// Removal swaps the last entry in: O(1), order not meaningful.

#include <vector>

namespace tt {

template <class T>
class RenderRegistry {
public:
    static void Add(T* t) {
        if (t->registryIndex_ >= 0) return;
        t->registryIndex_ = static_cast<int>(items().size());
        items().push_back(t);
    }
    static void Remove(T* t) {
        int i = t->registryIndex_;
        if (i < 0) return;
        auto& v = items();
        v[static_cast<size_t>(i)] = v.back();
        v[static_cast<size_t>(i)]->registryIndex_ = i;
        v.pop_back();
        t->registryIndex_ = -1;
    }
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace tt
