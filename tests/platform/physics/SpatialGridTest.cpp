// The query grid against a plain scan of every box, through moves, layer and kind changes (also to
// layers outside 0..31), removals and reused ids, with items from a point to wider than the
// big-item limit.

#include "platform/physics/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace tt;

namespace {

struct Item {
    bool live = false;
    Vec3 min{0}, max{0};
    int layer = 0;
    bool trigger = false;
    int Filed() const { return layer >= 0 && layer < kLayerCount ? layer : SpatialGrid::kNoLayer; }
};

// Layers 0..3 and, now and then, one that does not exist.
int SomeLayer(std::mt19937& rng) {
    const int r = static_cast<int>(rng() % 10);
    return r == 8 ? -1 : r == 9 ? 40 : r % 4;
}

bool BoxesOverlap(const Item& it, Vec3 mn, Vec3 mx) {
    return !(it.max.x < mn.x || it.min.x > mx.x || it.max.y < mn.y || it.min.y > mx.y || it.max.z < mn.z ||
             it.min.z > mx.z);
}

// Whether the segment a-b, seen from above, passes through the box shrunk by a hair (so that
// grazing a corner, which the cell walk may or may not count, is not asked for).
bool SegmentCrossesFromAbove(const Item& it, Vec3 a, Vec3 b) {
    float t0 = 0, t1 = 1;
    for (int i : {0, 2}) {
        const float lo = it.min[i] + 1e-3f, hi = it.max[i] - 1e-3f, d = b[i] - a[i];
        if (lo > hi) return false;
        if (std::fabs(d) < 1e-9f) {
            if (a[i] < lo || a[i] > hi) return false;
            continue;
        }
        float u = (lo - a[i]) / d, v = (hi - a[i]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

TEST(SpatialGrid, MatchesAPlainScanThroughMovesLayerChangesAndRemovals) {
    SpatialGrid grid(2.f);
    std::vector<Item> items(200);
    std::mt19937 rng(12345);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto randomBox = [&](Item& it) {
        Vec3 c(uni(-20, 20), uni(-3, 3), uni(-20, 20));
        float r = uni(0, 1);
        // Mostly soldier-sized, some points, some floors wider than the big-item limit.
        Vec3 half = r < 0.1f   ? Vec3(0)
                    : r < 0.9f ? Vec3(uni(0.1f, 1.5f))
                               : Vec3(uni(5, 30), 0.5f, uni(5, 30));
        it.min = c - half;
        it.max = c + half;
    };
    auto put = [&](uint32_t id) {
        grid.Set(id, items[id].min, items[id].max, items[id].layer, items[id].trigger);
    };

    for (int round = 0; round < 4000; ++round) {
        const auto id = static_cast<uint32_t>(rng() % items.size());
        Item& it = items[id];
        switch (rng() % 8) {
            case 0:
            case 1:
            case 2:  // placed anew on any of four layers
                randomBox(it);
                it.layer = SomeLayer(rng);
                it.trigger = rng() % 2 == 0;
                it.live = true;
                put(id);
                break;
            case 3:
            case 4:  // a small move, mostly within its cells
                if (!it.live) break;
                {
                    Vec3 d(uni(-0.5f, 0.5f), 0, uni(-0.5f, 0.5f));
                    it.min += d;
                    it.max += d;
                }
                put(id);
                break;
            case 5:  // maybe another layer or kind, same place
                if (!it.live) break;
                it.layer = SomeLayer(rng);
                if (rng() % 3 == 0) it.trigger = !it.trigger;
                put(id);
                break;
            case 6:
                it.live = false;
                grid.Remove(id);
                break;
            default:  // set again unchanged
                if (it.live) put(id);
                break;
        }
        if (round % 10 != 0) continue;

        const LayerMask mask(static_cast<uint32_t>(rng() % 16));
        uint32_t occupied = 0;
        size_t live = 0;
        for (const Item& x : items)
            if (x.live) occupied |= x.Filed() < kLayerCount ? 1u << x.layer : 0u, ++live;
        ASSERT_EQ(grid.occupied().value, occupied);
        ASSERT_EQ(grid.itemCount(), live);
        for (uint32_t i = 0; i < items.size(); ++i) {
            ASSERT_EQ(grid.LayerOf(i), items[i].live ? items[i].Filed() : -1) << "item " << i;
            ASSERT_EQ(grid.IsTrigger(i), items[i].live && items[i].trigger) << "item " << i;
        }

        // A box query reports exactly the live boxes on the mask that overlap it, once each (the
        // triggers among them when asked for triggers), and without a mask every live box that
        // overlaps it; one in ten covers more cells than the walk limit.
        Vec3 c(uni(-25, 25), uni(-3, 3), uni(-25, 25));
        Vec3 half = round % 100 == 0 ? Vec3(80, 1, 80) : Vec3(uni(0, 4), uni(0, 2), uni(0, 4));
        std::vector<uint32_t> found, expected, foundAll, expectedAll, foundTriggers, expectedTriggers;
        grid.Query(c - half, c + half, mask, [&](uint32_t i) { found.push_back(i); });
        grid.Query(c - half, c + half, [&](uint32_t i) { foundAll.push_back(i); });
        grid.QueryTriggers(c - half, c + half, mask, [&](uint32_t i) { foundTriggers.push_back(i); });
        for (uint32_t i = 0; i < items.size(); ++i) {
            if (!items[i].live || !BoxesOverlap(items[i], c - half, c + half)) continue;
            expectedAll.push_back(i);
            if (!mask.Contains(items[i].layer)) continue;
            expected.push_back(i);
            if (items[i].trigger) expectedTriggers.push_back(i);
        }
        std::sort(found.begin(), found.end());
        std::sort(foundAll.begin(), foundAll.end());
        std::sort(foundTriggers.begin(), foundTriggers.end());
        ASSERT_EQ(found, expected) << "round " << round;
        ASSERT_EQ(foundAll, expectedAll) << "round " << round;
        ASSERT_EQ(foundTriggers, expectedTriggers) << "round " << round;

        // A segment reports every live box on the mask it crosses, once each, and nothing off the
        // mask; without a mask, any layer will do.
        Vec3 a(uni(-25, 25), 0, uni(-25, 25)), b(uni(-25, 25), 0, uni(-25, 25));
        const bool anyLayer = round % 20 == 0;
        const LayerMask segmentMask = anyLayer ? LayerMask::All() : mask;
        found.clear();
        if (anyLayer)
            grid.QuerySegment(a, b, [&](uint32_t i) { found.push_back(i); });
        else
            grid.QuerySegment(a, b, mask, [&](uint32_t i) { found.push_back(i); });
        auto wanted = [&](const Item& x) { return x.live && (anyLayer || segmentMask.Contains(x.layer)); };
        std::sort(found.begin(), found.end());
        ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "round " << round;
        for (uint32_t i : found) ASSERT_TRUE(wanted(items[i])) << "item " << i;
        for (uint32_t i = 0; i < items.size(); ++i)
            if (wanted(items[i]) && SegmentCrossesFromAbove(items[i], a, b)) {
                ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i))
                    << "round " << round << " missed item " << i;
            }
    }
}

TEST(SpatialGrid, ALayerOutsideTheRangeIsFoundOnlyWithoutAMask) {
    SpatialGrid grid(2.f);
    auto count = [&](bool masked) {
        int n = 0;
        if (masked)
            grid.Query(Vec3(-1), Vec3(2), LayerMask::All(), [&](uint32_t) { ++n; });
        else
            grid.Query(Vec3(-1), Vec3(2), [&](uint32_t) { ++n; });
        return n;
    };
    for (int bad : {-1, kLayerCount, 99}) {
        grid.Set(3, Vec3(0), Vec3(1), 5);
        grid.Set(3, Vec3(0), Vec3(1), bad);
        EXPECT_EQ(grid.LayerOf(3), SpatialGrid::kNoLayer) << bad;
        EXPECT_EQ(grid.occupied(), LayerMask::None()) << bad;
        EXPECT_EQ(count(true), 0) << bad;
        EXPECT_EQ(count(false), 1) << bad;
    }
    grid.Set(3, Vec3(0), Vec3(1), 5);  // and back on a real layer
    EXPECT_EQ(grid.occupied(), LayerMask::Of(5));
    EXPECT_EQ(count(true), 1);
}

}  // namespace
