// N soldiers push a breakable wall until it bursts: the train stops at the wall, every soldier
// walks to it on the nav mesh, is counted and sent along the wall, and walks back to its car once
// it bursts. Timed from the swipe until every soldier stands on its car again, and reported per
// soldier and frame, so the figures at different sizes compare directly.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "game/elements/WallFixture.h"
#include "platform/core/Log.h"

namespace {

using tt::game::testing::ArmyOptions;
using tt::game::testing::WallWorld;

void BM_PushWallUntilItBursts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    tt::Log::SetEchoToStderr(false);
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        auto w = std::make_unique<WallWorld>(
            ArmyOptions{.headCapacity = 16, .carCapacity = 16, .initialTroops = n, .soldierAnimator = false});
        w->soldierTemplate->GetComponent<tt::NavMeshAgent>()->obstacleAvoidanceType =
            tt::ObstacleAvoidanceType::Low;
        // A track five tiles wide, the wall across it on the fifth row.
        w->NavStrip(-2, 2, 0, 8);
        w->Build();
        tt::game::BreakableWall* wall = w->Breakable(0, 5, n / 2, 7.5f);
        wall->incrementalDelay = 1.f / static_cast<float>(n);
        w->Begin();
        // The army is generated a car a frame.
        w->RunUntil([&] { return w->train->currentArmyCount >= n; }, 1000);
        w->Frames(2);
        const auto t0 = std::chrono::steady_clock::now();
        w->train->Swipe(tt::game::MoveDirection::UP);
        int f = 0;
        bool done = false;
        for (; f < 60 * 60 && !done; ++f) {
            w->Frame();
            done = wall->m_IsExplosed && !w->train->temporaryStopSwipes && w->SoldiersOnCars() == n;
        }
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        seconds += s / f;
        frames = f;
        if (!done) state.SkipWithError("the wall did not burst or the soldiers did not come back");
        w.reset();
    }
    state.counters["ns_per_soldier_frame"] =
        benchmark::Counter(seconds * 1e9 / (static_cast<double>(n) * state.iterations()));
    state.counters["frames"] = frames;
}

BENCHMARK(BM_PushWallUntilItBursts)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->ArgName("n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
