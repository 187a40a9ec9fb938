#include "platform/physics/SpatialGrid.h"

#include "platform/core/Assert.h"

namespace tt {

SpatialGrid::SpatialGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 2.f), invCell_(1.f / cellSize_) {
    cells_.reserve(1024);
}

void SpatialGrid::Set(uint32_t id, Vec3 aabbMin, Vec3 aabbMax, int layer) {
    if (layer < 0 || layer >= kLayerCount) layer = kNoLayer;
    if (id >= items_.size()) items_.resize(id + 1);
    Item& it = items_[id];
    it.min = aabbMin;
    it.max = aabbMax;
    int x0 = CellOf(aabbMin.x), x1 = CellOf(aabbMax.x), z0 = CellOf(aabbMin.z), z1 = CellOf(aabbMax.z);
    bool big = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerItem;
    const auto l = static_cast<uint8_t>(layer);
    if (it.live) {
        if (l == it.layer) {
            if (big && it.big) return;
            if (!big && !it.big && x0 == it.x0 && x1 == it.x1 && z0 == it.z0 && z1 == it.z1) return;
        }
        Unlink(id, it);
    } else {
        it.live = true;
        ++liveCount_;
    }
    it.layer = l;
    it.big = big;
    it.x0 = x0, it.x1 = x1, it.z0 = z0, it.z1 = z1;
    Link(id, it);
}

void SpatialGrid::Remove(uint32_t id) {
    if (!Contains(id)) return;
    Item& it = items_[id];
    Unlink(id, it);
    it.live = false;
    --liveCount_;
}

std::vector<uint32_t>& SpatialGrid::ListOf(Cell& cell, uint32_t layer) {
    for (Bucket& b : cell)
        if (b.layer == layer) return b.ids;
    cell.push_back(Bucket{layer, {}});
    return cell.back().ids;
}

void SpatialGrid::NextStamp() {
    if (++stamp_ != 0) return;
    // Wrapped: an old stamp could now pass for this query's.
    for (Item& it : items_) it.stamp = 0;
    stamp_ = 1;
}

void SpatialGrid::Link(uint32_t id, Item& it) {
    ++layerCounts_[it.layer];
    occupied_ |= uint64_t{1} << it.layer;
    it.places.clear();
    if (it.big) {
        auto& list = ListOf(big_, it.layer);
        it.places.push_back(static_cast<uint32_t>(list.size()));
        list.push_back(id);
        return;
    }
    for (int x = it.x0; x <= it.x1; ++x)
        for (int z = it.z0; z <= it.z1; ++z) {
            auto& list = ListOf(cells_[Key(x, z)], it.layer);
            it.places.push_back(static_cast<uint32_t>(list.size()));
            list.push_back(id);
        }
}

void SpatialGrid::TakeOut(std::vector<uint32_t>& list, uint32_t place, int cellX, int cellZ) {
    TT_ASSERT(place < list.size(), "grid item missing from its cell");
    const uint32_t moved = list.back();
    list[place] = moved;
    list.pop_back();
    if (place == list.size()) return;  // it was the last one
    Item& m = items_[moved];
    const size_t k = m.big ? 0
                           : static_cast<size_t>(cellX - m.x0) * static_cast<size_t>(m.z1 - m.z0 + 1) +
                                 static_cast<size_t>(cellZ - m.z0);
    m.places[k] = place;
}

void SpatialGrid::Unlink(uint32_t id, Item& it) {
    if (it.big) {
        auto& list = ListOf(big_, it.layer);
        TT_ASSERT(list[it.places[0]] == id, "grid item out of place");
        TakeOut(list, it.places[0], 0, 0);
    } else {
        size_t k = 0;
        for (int x = it.x0; x <= it.x1; ++x)
            for (int z = it.z0; z <= it.z1; ++z) {
                auto c = cells_.find(Key(x, z));
                TT_ASSERT(c != cells_.end(), "grid item missing from its cell");
                auto& list = ListOf(c->second, it.layer);
                TT_ASSERT(it.places[k] < list.size() && list[it.places[k]] == id, "grid item out of place");
                TakeOut(list, it.places[k], x, z);
                ++k;
                // Empty cells stay: a crowd crossing them would otherwise reallocate them every step.
            }
    }
    if (--layerCounts_[it.layer] == 0) occupied_ &= ~(uint64_t{1} << it.layer);
}

}  // namespace tt
