#include "platform/physics/SpatialGrid.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace tt {

SpatialGrid::SpatialGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 2.f), invCell_(1.f / cellSize_) {
    cells_.reserve(1024);
}

void SpatialGrid::Set(uint32_t id, Vec3 aabbMin, Vec3 aabbMax) {
    if (id >= items_.size()) items_.resize(id + 1);
    Item& it = items_[id];
    it.min = aabbMin;
    it.max = aabbMax;
    int x0 = CellOf(aabbMin.x), x1 = CellOf(aabbMax.x), z0 = CellOf(aabbMin.z), z1 = CellOf(aabbMax.z);
    bool big = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerItem;
    if (it.live) {
        if (big && it.big) return;
        if (!big && !it.big && x0 == it.x0 && x1 == it.x1 && z0 == it.z0 && z1 == it.z1) return;
        Unlink(id, it);
    } else {
        it.live = true;
        ++liveCount_;
    }
    it.big = big;
    if (big) {
        big_.push_back(id);
        return;
    }
    it.x0 = x0, it.x1 = x1, it.z0 = z0, it.z1 = z1;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) cells_[Key(x, z)].push_back(id);
}

void SpatialGrid::Remove(uint32_t id) {
    if (!Contains(id)) return;
    Item& it = items_[id];
    Unlink(id, it);
    it.live = false;
    --liveCount_;
}

void SpatialGrid::Unlink(uint32_t id, Item& it) {
    if (it.big) {
        std::erase(big_, id);
        return;
    }
    for (int x = it.x0; x <= it.x1; ++x)
        for (int z = it.z0; z <= it.z1; ++z) {
            auto c = cells_.find(Key(x, z));
            TT_ASSERT(c != cells_.end(), "grid item missing from its cell");
            auto& v = c->second;
            auto pos = std::find(v.begin(), v.end(), id);
            if (pos != v.end()) {
                *pos = v.back();
                v.pop_back();
            }
            // Empty cells stay: a crowd crossing them would otherwise reallocate them every step.
        }
}

}  // namespace tt
