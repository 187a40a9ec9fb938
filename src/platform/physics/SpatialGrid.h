#pragma once
// A uniform grid of square columns on the ground plane (x, z) holding axis-aligned boxes by id.
// Moving an item costs nothing unless it changes cells; a query costs the cells it covers.
// Items wider than kMaxCellsPerItem cells (floors) are kept in one list that every query scans.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace tt {

class SpatialGrid {
public:
    static constexpr int kMaxCellsPerItem = 64;

    explicit SpatialGrid(float cellSize = 2.f);

    float cellSize() const { return cellSize_; }
    /// Adds or moves item `id` (ids are small dense integers chosen by the caller).
    void Set(uint32_t id, Vec3 aabbMin, Vec3 aabbMax);
    void Remove(uint32_t id);
    bool Contains(uint32_t id) const { return id < items_.size() && items_[id].live; }

    /// Calls f(id) once for every item whose box overlaps [aabbMin, aabbMax]; order unspecified.
    template <class F>
    void Query(Vec3 aabbMin, Vec3 aabbMax, F&& f) {
        ++stamp_;
        auto visit = [&](uint32_t id) {
            Item& it = items_[id];
            if (it.stamp == stamp_) return;
            it.stamp = stamp_;
            if (it.max.x < aabbMin.x || it.min.x > aabbMax.x || it.max.y < aabbMin.y ||
                it.min.y > aabbMax.y || it.max.z < aabbMin.z || it.min.z > aabbMax.z)
                return;
            f(id);
        };
        for (uint32_t id : big_) visit(id);
        int x0 = CellOf(aabbMin.x), x1 = CellOf(aabbMax.x), z0 = CellOf(aabbMin.z), z1 = CellOf(aabbMax.z);
        if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxQueryCells) {
            // A huge query: scanning every item is cheaper than walking empty cells.
            for (uint32_t id = 0; id < items_.size(); ++id)
                if (items_[id].live) visit(id);
            return;
        }
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                auto c = cells_.find(Key(x, z));
                if (c == cells_.end()) continue;
                for (uint32_t id : c->second) visit(id);
            }
    }

    /// Calls f(id) once for every item in a cell that the segment a-b crosses (seen from above).
    template <class F>
    void QuerySegment(Vec3 a, Vec3 b, F&& f) {
        ++stamp_;
        auto visitCell = [&](int x, int z) {
            auto c = cells_.find(Key(x, z));
            if (c == cells_.end()) return;
            for (uint32_t id : c->second)
                if (items_[id].stamp != stamp_) {
                    items_[id].stamp = stamp_;
                    f(id);
                }
        };
        for (uint32_t id : big_)
            if (items_[id].stamp != stamp_) {
                items_[id].stamp = stamp_;
                f(id);
            }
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

    size_t itemCount() const { return liveCount_; }
    size_t cellCount() const { return cells_.size(); }

private:
    static constexpr int64_t kMaxQueryCells = 4096;
    struct Item {
        Vec3 min{0}, max{0};
        int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
        uint32_t stamp = 0;
        bool live = false;
        bool big = false;
    };
    int CellOf(float v) const { return static_cast<int>(std::floor(v * invCell_)); }
    static uint64_t Key(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    void Unlink(uint32_t id, Item& it);

    float cellSize_;
    float invCell_;
    std::vector<Item> items_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> big_;
    uint32_t stamp_ = 0;
    size_t liveCount_ = 0;
};

}  // namespace tt
