// One frame advancing N live tweens; per-element cost should stay flat in N.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

using namespace tt;

namespace {

// Times engine frames while N endless tweens run, in one benchmark on transforms and in the other
// on plain floats handed to a callback. All tweens are created before the timed loop, and a loop
// count of -1 keeps them running, so each iteration advances the same N.
void BM_FrameWithTransformTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    auto engine = std::make_unique<Engine>();
    Random::InitState(3);
    Tweens::SetCapacity(n, n);
    for (int i = 0; i < n; ++i) {
        Transform& t = *GameObject::Create("unit")->transform();
        // Mixes three kinds of tween in one frame: n = 1000 gives 334 moves, 333 scales and 333
        // rotations.
        switch (i % 3) {
            case 0:
                Tweens::Move(t, Vec3(1, 2, 3), Random::Range(0.5f, 2.f)).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tweens::Scale(t, 1.2f, Random::Range(0.5f, 2.f))
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetEase(Ease::Linear);
                break;
            default:
                Tweens::Rotate(t, Vec3(0, 90, 0), Random::Range(0.5f, 2.f)).SetLoops(-1, LoopType::Restart);
                break;
        }
    }
    for (int i = 0; i < 3; ++i) engine->Frame(1.f / 60.f);
    for (auto _ : state) engine->Frame(1.f / 60.f);
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameWithFloatTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    auto engine = std::make_unique<Engine>();
    Tweens::SetCapacity(n, n);
    std::vector<float> values(static_cast<size_t>(n));
    // Durations run from 1.0 to 1.6 s in seven steps, so the tweens do not all turn round in the
    // same frame. Each setter holds a reference to values and writes at its own index, so the
    // vector must keep its n elements for as long as frames run.
    for (int i = 0; i < n; ++i)
        Tweens::Float(0.f, 1.f, 1.f + static_cast<float>(i % 7) * 0.1f, [&values, i](float v) {
            values[static_cast<size_t>(i)] = v;
        }).SetLoops(-1, LoopType::Yoyo);
    for (auto _ : state) engine->Frame(1.f / 60.f);
    // Makes the written floats count as used, so the compiler cannot drop the stores as dead.
    benchmark::DoNotOptimize(values.data());
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FrameWithTransformTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithFloatTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
