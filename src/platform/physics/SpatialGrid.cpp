/*
 * Files item ids in hashed grid cells and keeps enough bookkeeping to take them out again without
 * searching. Set works out the cell range of a box and returns early if the item stays in the same
 * lists; otherwise Unlink clears the old entries and Link writes new ones. Both walk the range
 * x-major, so entry k of an item's places belongs to the k-th cell of that walk. Unlink reads the
 * stored layer, flags and range, so it has to run before they are overwritten.
 */
#include "platform/physics/SpatialGrid.h"

#include "platform/core/Assert.h"

namespace tt {

SpatialGrid::SpatialGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 2.f), invCell_(1.f / cellSize_) {
    // Probing wraps with size - 1 as a mask, so the slot count must be a power of two, here 2048.
    // A free slot is marked by kNoCell alone, because key 0 is the real cell (0, 0).
    tableBits_ = 11;
    tableKeys_.assign(size_t{1} << tableBits_, 0);
    tableCells_.assign(size_t{1} << tableBits_, kNoCell);
}

SpatialGrid::Cell& SpatialGrid::CellAt(uint64_t key) {
    if (Cell* c = FindCell(key)) return *c;
    // At least half the slots stay free, which is what ends the probe loops. With 2048 slots the
    // 1025th cell triggers growth, and this comes before Slot because growing changes tableBits_.
    if ((cells_.size() + 1) * 2 > tableCells_.size()) GrowTable();
    const uint32_t mask = static_cast<uint32_t>(tableCells_.size()) - 1;
    uint32_t i = Slot(key, tableBits_);
    while (tableCells_[i] != kNoCell) i = (i + 1) & mask;
    tableKeys_[i] = key;
    tableCells_[i] = static_cast<uint32_t>(cells_.size());
    // This can reallocate cells_, so a Cell reference from an earlier call must not be kept across
    // it.
    cells_.emplace_back();
    return cells_.back();
}

void SpatialGrid::GrowTable() {
    std::vector<uint64_t> keys = std::move(tableKeys_);
    std::vector<uint32_t> indices = std::move(tableCells_);
    ++tableBits_;
    tableKeys_.assign(size_t{1} << tableBits_, 0);
    tableCells_.assign(size_t{1} << tableBits_, kNoCell);
    const uint32_t mask = static_cast<uint32_t>(tableCells_.size()) - 1;
    // Only the table is rebuilt: cells keep their indices, but each key needs a new slot because
    // Slot depends on the bit count.
    for (size_t k = 0; k < keys.size(); ++k) {
        if (indices[k] == kNoCell) continue;
        uint32_t i = Slot(keys[k], tableBits_);
        while (tableCells_[i] != kNoCell) i = (i + 1) & mask;
        tableKeys_[i] = keys[k];
        tableCells_[i] = indices[k];
    }
}

void SpatialGrid::Set(uint32_t id, Vec3 aabbMin, Vec3 aabbMax, int layer, bool trigger) {
    if (layer < 0 || layer >= kLayerCount) layer = kNoLayer;
    if (id >= items_.size()) {
        items_.resize(id + 1);
        places_.resize(id + 1);
    }
    Item& it = items_[id];
    Place& at = places_[id];
    it.min = aabbMin;
    it.max = aabbMax;
    int x0 = CellOf(aabbMin.x), x1 = CellOf(aabbMax.x), z0 = CellOf(aabbMin.z), z1 = CellOf(aabbMax.z);
    // A range of 8 by 8 is 64 cells and stays in the grid; 9 by 8 is 72 and goes to big_.
    bool big = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerItem;
    const auto l = static_cast<uint8_t>(layer);
    if (it.live) {
        if (l == it.layer && trigger == it.trigger) {
            // A big item's list does not depend on its range, so updating the box above was
            // enough.
            if (big && it.big) return;
            if (!big && !it.big && x0 == at.x0 && x1 == at.x1 && z0 == at.z0 && z1 == at.z1) return;
        }
        Unlink(id, it, at);
    } else {
        it.live = true;
        ++liveCount_;
    }
    it.layer = l;
    it.trigger = trigger;
    it.big = big;
    at.x0 = x0, at.x1 = x1, at.z0 = z0, at.z1 = z1;
    Link(id, it, at);
}

void SpatialGrid::Remove(uint32_t id) {
    if (!Contains(id)) return;
    Item& it = items_[id];
    Unlink(id, it, places_[id]);
    it.live = false;
    --liveCount_;
}

std::vector<uint32_t>& SpatialGrid::ListOf(Cell& cell, uint32_t layer, bool trigger) {
    for (Bucket& b : cell)
        if (b.layer == layer && b.trigger == trigger) return b.ids;
    cell.push_back(Bucket{layer, trigger, {}});
    return cell.back().ids;
}

void SpatialGrid::NextStamp() {
    if (++stamp_ != 0) return;
    // Wrapped: an old stamp could now pass for this query's.
    for (Item& it : items_) it.stamp = 0;
    stamp_ = 1;
}

void SpatialGrid::Link(uint32_t id, Item& it, Place& at) {
    ++layerCounts_[it.trigger][it.layer];
    occupied_[it.trigger] |= uint64_t{1} << it.layer;
    at.places.clear();
    if (it.big) {
        auto& list = ListOf(big_, it.layer, it.trigger);
        at.places.push_back(static_cast<uint32_t>(list.size()));
        list.push_back(id);
        return;
    }
    for (int x = at.x0; x <= at.x1; ++x)
        for (int z = at.z0; z <= at.z1; ++z) {
            auto& list = ListOf(CellAt(Key(x, z)), it.layer, it.trigger);
            at.places.push_back(static_cast<uint32_t>(list.size()));
            list.push_back(id);
        }
}

// Removes by moving the last id into the gap, then corrects the place stored by the moved item. If
// that item covers x 3..4 and z 5..7, its entry for cell (4, 6) is 1 * 3 + 1 = 4.
void SpatialGrid::TakeOut(std::vector<uint32_t>& list, uint32_t place, int cellX, int cellZ) {
    TT_ASSERT(place < list.size(), "grid item missing from its cell");
    const uint32_t moved = list.back();
    list[place] = moved;
    list.pop_back();
    if (place == list.size()) return;  // it was the last one
    Place& m = places_[moved];
    const size_t k = items_[moved].big
                         ? 0
                         : static_cast<size_t>(cellX - m.x0) * static_cast<size_t>(m.z1 - m.z0 + 1) +
                               static_cast<size_t>(cellZ - m.z0);
    m.places[k] = place;
}

void SpatialGrid::Unlink(uint32_t id, Item& it, Place& at) {
    if (it.big) {
        auto& list = ListOf(big_, it.layer, it.trigger);
        TT_ASSERT(list[at.places[0]] == id, "grid item out of place");
        TakeOut(list, at.places[0], 0, 0);
    } else {
        size_t k = 0;
        for (int x = at.x0; x <= at.x1; ++x)
            for (int z = at.z0; z <= at.z1; ++z) {
                Cell* c = FindCell(Key(x, z));
                TT_ASSERT(c != nullptr, "grid item missing from its cell");
                auto& list = ListOf(*c, it.layer, it.trigger);
                TT_ASSERT(at.places[k] < list.size() && list[at.places[k]] == id, "grid item out of place");
                TakeOut(list, at.places[k], x, z);
                ++k;
                // Empty cells stay: a crowd crossing them would otherwise reallocate them every step.
            }
    }
    // The bit may drop only with the last item of this layer and kind, since queries skip groups
    // whose bit is clear.
    if (--layerCounts_[it.trigger][it.layer] == 0) occupied_[it.trigger] &= ~(uint64_t{1} << it.layer);
}

}  // namespace tt
