// The bake of a level's end: a walkable lane 6 x 70 with a plaza, a fight arena with low walls
// round it and a few solid blocks, at the default build settings (a level load pays this once).
//   fresh: a new system bakes it (every tile through Recast).
//   again: the same system bakes it again, as when the level is loaded again (tiles reused).
//   Time is one bake; tiles: the tiles it built, reused: those of them that skipped Recast.
// And the nearest-point search fighters make on that mesh (limit 100, from points on and just
// off the arena floor), by growing boxes and, for reference, by one query over the whole reach.
//   Time is one search.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"

namespace {

using namespace tt;

void AddLevelEnd(NavSystem& nav) {
    nav.AddBox({0, -0.15f, 35}, {3, 0.15f, 36});
    nav.AddBox({0, -0.16f, 74}, {8, 0.15f, 4});
    nav.AddBox({0, -0.15f, 86}, {7, 0.15f, 8});
    for (float side : {-7.2f, 7.2f}) nav.AddBox({side, 0.3f, 86}, {0.2f, 0.3f, 8}, Quat(1, 0, 0, 0), false);
    nav.AddBox({0, 0.3f, 94.2f}, {7.4f, 0.3f, 0.2f}, Quat(1, 0, 0, 0), false);
    for (int i = 0; i < 6; ++i)
        nav.AddBox({i % 2 ? 1.5f : -1.5f, 0.45f, 8.f + 9.f * static_cast<float>(i)}, {0.75f, 0.45f, 0.75f},
                   Quat(1, 0, 0, 0), false);
}

/// A nav system holding the level end, baked; null (and the benchmark skipped) when the bake fails.
std::unique_ptr<NavSystem> BakedLevelEnd(Engine& engine, benchmark::State& state) {
    std::unique_ptr<NavSystem> nav = NavSystem::Install(engine);
    AddLevelEnd(*nav);
    if (nav->Bake()) return nav;
    state.SkipWithError("bake failed");
    return nullptr;
}

void BM_BakeLevelEnd(benchmark::State& state) {
    const bool again = state.range(0) != 0;
    Engine engine;
    std::unique_ptr<NavSystem> nav = BakedLevelEnd(engine, state);
    if (!nav) return;
    int tiles = 0, reused = 0;
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            nav.reset();
            nav = NavSystem::Install(engine);
            AddLevelEnd(*nav);
            state.ResumeTiming();
        }
        // The counts add up until the next update.
        const NavStats before = nav->stats();
        if (!nav->Bake()) {
            state.SkipWithError("bake failed");
            return;
        }
        tiles = nav->stats().tilesRebuilt - before.tilesRebuilt;
        reused = nav->stats().tilesReused - before.tilesReused;
    }
    state.counters["tiles"] = tiles;
    state.counters["reused"] = reused;
}

BENCHMARK(BM_BakeLevelEnd)->ArgName("again")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SampleNearestInArena(benchmark::State& state) {
    const bool exhaustive = state.range(0) != 0;
    Engine engine;
    std::unique_ptr<NavSystem> nav = BakedLevelEnd(engine, state);
    if (!nav) return;
    std::vector<Vec3> points;
    for (int i = 0; i < 64; ++i)
        points.emplace_back(-6.5f + 0.21f * static_cast<float>(i), 0.05f * static_cast<float>(i % 5),
                            79.f + 0.23f * static_cast<float>(i));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav->FindNearestPolygon(points[i], 100.f, exhaustive));
        i = (i + 1) % points.size();
    }
}
BENCHMARK(BM_SampleNearestInArena)->ArgName("exhaustive")->Arg(0)->Arg(1);

}  // namespace
