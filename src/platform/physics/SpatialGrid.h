#pragma once
// A uniform grid of square columns on the ground plane (x, z) holding axis-aligned boxes by id,
// each filed under a layer. A cell keeps one list per layer, so a query for some layers never
// touches the items of the others: a crowd stacked in one cell on a layer nobody asks for costs
// nothing. Moving an item costs nothing unless it changes cells or layer, and then only its own
// cells (each item knows its place in every cell list); a query costs the cells it covers.
// Items wider than kMaxCellsPerItem cells (floors) are kept in per-layer lists that every query scans.
// An item on a layer outside 0..31 is filed under kNoLayer: no layer mask finds it, the query
// without a mask does. Triggers are kept apart from solid items of the same layer, so a search
// for the triggers near a solid item never walks the solid crowd around it.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Layers.h"

namespace tt {

class SpatialGrid {
public:
    static constexpr int kMaxCellsPerItem = 64;
    static constexpr int kNoLayer = kLayerCount;

    explicit SpatialGrid(float cellSize = 2.f);

    float cellSize() const { return cellSize_; }
    /// Adds or moves item `id` (ids are small dense integers chosen by the caller) and files it
    /// under `layer` (kNoLayer when outside 0..kLayerCount-1), as a trigger or not.
    void Set(uint32_t id, Vec3 aabbMin, Vec3 aabbMax, int layer = 0, bool trigger = false);
    void Remove(uint32_t id);
    bool Contains(uint32_t id) const { return id < items_.size() && items_[id].live; }
    /// The layer `id` is filed under (maybe kNoLayer); -1 when it is not in the grid.
    int LayerOf(uint32_t id) const { return Contains(id) ? static_cast<int>(items_[id].layer) : -1; }
    bool IsTrigger(uint32_t id) const { return Contains(id) && items_[id].trigger; }
    /// The layers 0..31 holding at least one item.
    LayerMask occupied() const { return LayerMask(static_cast<uint32_t>(occupied_[0] | occupied_[1])); }

    /// Calls f(id) once for every item filed under one of `layers` whose box overlaps
    /// [aabbMin, aabbMax]; order unspecified. f must not change the grid.
    template <class F>
    void Query(Vec3 aabbMin, Vec3 aabbMax, LayerMask layers, F&& f) {
        QueryGroups(aabbMin, aabbMax, {layers.value, layers.value}, f);
    }
    /// The same for the triggers only.
    template <class F>
    void QueryTriggers(Vec3 aabbMin, Vec3 aabbMax, LayerMask layers, F&& f) {
        QueryGroups(aabbMin, aabbMax, {0, layers.value}, f);
    }
    /// The same for every item, whatever its layer.
    template <class F>
    void Query(Vec3 aabbMin, Vec3 aabbMax, F&& f) {
        QueryGroups(aabbMin, aabbMax, {kEveryGroup, kEveryGroup}, f);
    }

    /// Calls f(id) once for every item filed under one of `layers` in a cell that the segment a-b
    /// crosses (seen from above). f must not change the grid.
    template <class F>
    void QuerySegment(Vec3 a, Vec3 b, LayerMask layers, F&& f) {
        QuerySegmentGroups(a, b, {layers.value, layers.value}, f);
    }
    /// The same for every item, whatever its layer.
    template <class F>
    void QuerySegment(Vec3 a, Vec3 b, F&& f) {
        QuerySegmentGroups(a, b, {kEveryGroup, kEveryGroup}, f);
    }

    size_t itemCount() const { return liveCount_; }
    size_t cellCount() const { return cells_.size(); }

private:
    // One bit per layer and one for kNoLayer.
    static constexpr uint64_t kEveryGroup = (uint64_t{1} << (kNoLayer + 1)) - 1;
    // Groups of solid items ([0]) and of triggers ([1]).
    struct Groups {
        uint64_t of[2];
        bool Has(bool trigger, uint32_t layer) const { return (of[trigger] >> layer) & 1u; }
    };
    Groups Wanted(Groups g) const { return {{g.of[0] & occupied_[0], g.of[1] & occupied_[1]}}; }

    template <class F>
    void QueryGroups(Vec3 aabbMin, Vec3 aabbMax, Groups groups, F& f) {
        const Groups wanted = Wanted(groups);
        if (!(wanted.of[0] | wanted.of[1])) return;
        NextStamp();
        auto visit = [&](uint32_t id) {
            Item& it = items_[id];
            if (it.stamp == stamp_) return;
            it.stamp = stamp_;
            if (it.max.x < aabbMin.x || it.min.x > aabbMax.x || it.max.y < aabbMin.y ||
                it.min.y > aabbMax.y || it.max.z < aabbMin.z || it.min.z > aabbMax.z)
                return;
            f(id);
        };
        ForEach(big_, wanted, visit);
        int x0 = CellOf(aabbMin.x), x1 = CellOf(aabbMax.x), z0 = CellOf(aabbMin.z), z1 = CellOf(aabbMax.z);
        if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxQueryCells) {
            // A huge query: scanning every item is cheaper than walking empty cells.
            for (uint32_t id = 0; id < items_.size(); ++id)
                if (items_[id].live && wanted.Has(items_[id].trigger, items_[id].layer)) visit(id);
            return;
        }
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                if (Cell* c = FindCell(Key(x, z))) ForEach(*c, wanted, visit);
            }
    }

    template <class F>
    void QuerySegmentGroups(Vec3 a, Vec3 b, Groups groups, F& f) {
        const Groups wanted = Wanted(groups);
        if (!(wanted.of[0] | wanted.of[1])) return;
        NextStamp();
        auto visit = [&](uint32_t id) {
            if (items_[id].stamp == stamp_) return;
            items_[id].stamp = stamp_;
            f(id);
        };
        auto visitCell = [&](int x, int z) {
            if (Cell* c = FindCell(Key(x, z))) ForEach(*c, wanted, visit);
        };
        ForEach(big_, wanted, visit);
        // Grid walk in the x-z plane, one cell at a time along the segment.
        int x = CellOf(a.x), z = CellOf(a.z);
        const int xEnd = CellOf(b.x), zEnd = CellOf(b.z);
        const float dx = b.x - a.x, dz = b.z - a.z;
        const int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
        const float inf = std::numeric_limits<float>::infinity();
        float tDeltaX = dx != 0 ? cellSize_ / std::fabs(dx) : inf;
        float tDeltaZ = dz != 0 ? cellSize_ / std::fabs(dz) : inf;
        float nextX = (static_cast<float>(x + (sx > 0 ? 1 : 0)) * cellSize_ - a.x);
        float nextZ = (static_cast<float>(z + (sz > 0 ? 1 : 0)) * cellSize_ - a.z);
        float tMaxX = dx != 0 ? nextX / dx : inf;
        float tMaxZ = dz != 0 ? nextZ / dz : inf;
        int guard = std::abs(xEnd - x) + std::abs(zEnd - z) + 1;
        for (int i = 0; i < guard; ++i) {
            visitCell(x, z);
            if (x == xEnd && z == zEnd) break;
            if (tMaxX < tMaxZ) {
                x += sx;
                tMaxX += tDeltaX;
            } else {
                z += sz;
                tMaxZ += tDeltaZ;
            }
        }
        visitCell(xEnd, zEnd);
    }

    static constexpr int64_t kMaxQueryCells = 4096;
    // What a query reads, kept small so that a cell's items share few cache lines.
    struct Item {
        Vec3 min{0}, max{0};
        uint32_t stamp = 0;
        uint8_t layer = 0;
        bool live = false;
        bool big = false;
        bool trigger = false;
    };
    // What only moves read.
    struct Place {
        int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
        // Where the item sits in the list of each of its cells, x-major over [x0, x1] x [z0, z1]
        // (one entry in big_ when big), so leaving a crowded cell needs no search.
        std::vector<uint32_t> places;
    };
    // The items of one layer and kind in one cell.
    struct Bucket {
        uint32_t layer = 0;
        bool trigger = false;
        std::vector<uint32_t> ids;
    };
    // A cell holds few layers: a short list beats a table of kLayerCount lists.
    using Cell = std::vector<Bucket>;

    template <class V>
    static void ForEach(Cell& cell, const Groups& wanted, V& visit) {
        for (Bucket& b : cell)
            if (wanted.Has(b.trigger, b.layer))
                for (uint32_t id : b.ids) visit(id);
    }
    int CellOf(float v) const { return static_cast<int>(std::floor(v * invCell_)); }
    static uint64_t Key(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    static uint32_t Slot(uint64_t key, uint32_t bits) {
        return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    }
    // Open addressing over (key, cell index): cells are found on every query, often many times.
    Cell* FindCell(uint64_t key) {
        const uint32_t mask = static_cast<uint32_t>(tableCells_.size()) - 1;
        for (uint32_t i = Slot(key, tableBits_);; i = (i + 1) & mask) {
            const uint32_t c = tableCells_[i];
            if (c == kNoCell) return nullptr;
            if (tableKeys_[i] == key) return &cells_[c];
        }
    }
    Cell& CellAt(uint64_t key);
    void GrowTable();
    static std::vector<uint32_t>& ListOf(Cell& cell, uint32_t layer, bool trigger);
    void NextStamp();
    void Link(uint32_t id, Item& it, Place& at);
    void Unlink(uint32_t id, Item& it, Place& at);
    void TakeOut(std::vector<uint32_t>& list, uint32_t place, int cellX, int cellZ);

    float cellSize_;
    float invCell_;
    std::vector<Item> items_;
    std::vector<Place> places_;
    static constexpr uint32_t kNoCell = ~0u;
    std::vector<Cell> cells_;
    std::vector<uint64_t> tableKeys_;
    std::vector<uint32_t> tableCells_;
    uint32_t tableBits_ = 0;
    Cell big_;
    uint32_t layerCounts_[2][kNoLayer + 1] = {};
    uint64_t occupied_[2] = {};
    uint32_t stamp_ = 0;
    size_t liveCount_ = 0;
};

}  // namespace tt
