// Growing the army and sliding it: AddByValue(n, 10) on a train of 10-place cars, then one
// four-step slide, until the train is idle again. Reported per soldier, so the figures at
// different sizes compare directly.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "game/shared/GameTypes.h"
#include "platform/core/Log.h"
#include "support/ArmyFixture.h"

namespace {

using tt::game::testing::ArmyOptions;
using tt::game::testing::ArmyWorld;

void BM_AddThenSlide(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int soldier = static_cast<int>(state.range(1));
    tt::Log::SetEchoToStderr(false);
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        auto w = std::make_unique<ArmyWorld>(ArmyOptions{.headCapacity = 10,
                                                         .carCapacity = 10,
                                                         .initialTroops = 1,
                                                         .soldierCollider = soldier >= 2,
                                                         .soldierAnimator = soldier >= 1});
        w->Strip(0, 4);
        w->Build();
        w->Begin();
        w->Frames(2);
        const auto t0 = std::chrono::steady_clock::now();
        w->train->AddByValue(n, 10);
        int f = 0;
        while (w->train->currentArmyCount < n + 1 && f < 100000) {
            w->Frame();
            ++f;
        }
        w->train->Swipe(tt::game::MoveDirection::RIGHT);
        w->Frame();
        ++f;
        while (w->train->isMoving) {
            w->Frame();
            ++f;
        }
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        frames = f;
        if (w->train->currentArmyCount != n + 1) state.SkipWithError("army did not reach its size");
        w.reset();
    }
    state.counters["us_per_soldier"] =
        benchmark::Counter(seconds * 1e6 / (static_cast<double>(n) * state.iterations()));
    state.counters["frames"] = frames;
}

// Second argument, how much of a soldier is built: 0 the bare unit (the army's own work:
// spawning, cars, events, tweens), 1 with its bone rig and body animator, 2 also with its trigger
// collider (adds the physics world's trigger-pair search). The largest size fills the army to
// its cap with the one soldier the train starts with.
BENCHMARK(BM_AddThenSlide)
    ->ArgsProduct({{100, 1000, tt::game::kMaxArmyCount - 1}, {0, 1, 2}})
    ->ArgNames({"n", "soldier"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
