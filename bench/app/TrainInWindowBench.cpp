// 5,000 soldiers in the train of a shipped level, drawn in a window (run it under Xvfb: the
// software GL driver keeps the GPU's buffers in the process). One iteration is one frame, drawn
// and presented. first_frame_mb is the resident memory after the window's first frame with the
// level loaded; army_mb once the army is complete, last_mb after the last frame; peak_mb the highest resident
// memory seen from then on, sampled every frame while the army grows and while it moves; over_first_mb the
// difference.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TrainArmy.h"
#include "platform/core/Log.h"

namespace tt::bench {
namespace {

void BM_TrainOfSoldiersInWindow(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    WindowDesc desc;
    desc.vsync = false;
    desc.hidden = true;
    auto opened = Window::Open(desc);
    if (!opened) {
        state.SkipWithError(("no window (run under xvfb-run): " + opened.ErrorMessage()).c_str());
        return;
    }
    Window* window = opened.Value().get();
    auto w = std::make_unique<PlaybackWorld>("window", std::move(opened.Value()));
    std::string error;
    game::PlayerControllerTrain* train = StartTrain(*w, error);
    if (!train) {
        state.SkipWithError(error.c_str());
        return;
    }
    window->Present();
    const double first = ResidentMb();
    double peak = first;
    auto frame = [&] {
        window->PollEvents();
        w->engine.Frame(1.f / 60.f);
        window->Present();
        peak = std::max(peak, ResidentMb());
    };
    for (int guard = 0; train->currentArmyCount < soldiers && guard < 1000; ++guard) {
        const int missing = soldiers - train->currentArmyCount;
        for (int k = 0; k < std::min(missing, 200); ++k) train->InsertStickman(nullptr);
        frame();
    }
    if (train->currentArmyCount < soldiers) {
        state.SkipWithError("the army did not reach its size");
        return;
    }
    const double army = ResidentMb();
    int n = 0;
    for (auto _ : state) {
        SwipeToAndFro(*train, n++);
        frame();
    }
    state.counters["soldiers"] = train->currentArmyCount;
    state.counters["first_frame_mb"] = first;
    state.counters["army_mb"] = army;
    state.counters["last_mb"] = ResidentMb();
    state.counters["peak_mb"] = peak;
    state.counters["over_first_mb"] = peak - first;
}
BENCHMARK(BM_TrainOfSoldiersInWindow)
    ->Arg(5000)
    ->Arg(1000)
    ->ArgName("soldiers")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace
}  // namespace tt::bench
