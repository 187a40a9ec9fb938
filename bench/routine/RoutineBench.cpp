// One frame with N live tweens and N waiting routines; per-element cost should stay flat in N.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

using namespace tt;

namespace {

// Measures what one engine frame costs when N objects each carry a looping tween, an endless
// routine or both. The benchmark functions only pick a Mix; RunFrames builds the scene for it,
// runs a few untimed frames and then times one frame per iteration. Neither routines nor tweens
// finish, so the number alive stays the same throughout the timing.
class Unit : public Component {
    TT_COMPONENT(Unit)
public:
    int ticks = 0;
    Routine EveryFrame() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Pauses(float period) {
        for (;;) {
            ++ticks;
            // RunFrames passes periods of 0.1 to 1 s; at 1/60 s a frame that is a wake-up about
            // every 6 to 60 frames, so in a typical frame most of these routines only wait.
            co_await Seconds(period);
        }
    }
};

enum class Mix { TweensAndFrameRoutines, FrameRoutines, TimedRoutines, AxisTweens };

void RunFrames(benchmark::State& state, Mix mix) {
    const int n = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    auto engine = std::make_unique<Engine>();
    Random::InitState(7);
    Tweens::SetCapacity(n, n);
    RoutineSystem::Install();
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("unit");
        Unit* u = go->AddComponent<Unit>();
        // AxisTweens matches neither branch and starts no routine, which leaves the tweens alone
        // to be measured.
        if (mix == Mix::TimedRoutines)
            StartRoutine(*u, u->Pauses(Random::Range(0.1f, 1.f)));
        else if (mix != Mix::AxisTweens)
            StartRoutine(*u, u->EveryFrame());
        if (mix == Mix::TweensAndFrameRoutines || mix == Mix::AxisTweens)
            Tweens::MoveX(*go->transform(), 3.f, Random::Range(0.5f, 2.f)).SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 3; ++i) engine->Frame(1.f / 60.f);  // Start and first steps out of the way
    for (auto _ : state) engine->Frame(1.f / 60.f);
    // Inverting the rate gives elapsed time / (n x iterations): a 50 microsecond frame at n = 1000
    // shows as 50 ns. In the mixed case one element is a tween plus its routine.
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameWithTweensAndRoutines(benchmark::State& s) {
    RunFrames(s, Mix::TweensAndFrameRoutines);
}
void BM_FrameWithRoutinesEveryFrame(benchmark::State& s) {
    RunFrames(s, Mix::FrameRoutines);
}
void BM_FrameWithTimedRoutines(benchmark::State& s) {
    RunFrames(s, Mix::TimedRoutines);
}
void BM_FrameWithAxisTweens(benchmark::State& s) {
    RunFrames(s, Mix::AxisTweens);
}

}  // namespace

BENCHMARK(BM_FrameWithTweensAndRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithRoutinesEveryFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithTimedRoutines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameWithAxisTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
