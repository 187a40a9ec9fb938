#pragma once
// Index reuse for tables that keep freed places for the next comer.

#include <vector>

namespace tt {

/// A freed index when there is one (the last freed first), else a new default-made item at the end.
template <class Index, class T>
Index TakeFreeIndex(std::vector<T>& items, std::vector<Index>& freed) {
    if (!freed.empty()) {
        const Index i = freed.back();
        freed.pop_back();
        return i;
    }
    items.emplace_back();
    return static_cast<Index>(items.size() - 1);
}

}  // namespace tt
