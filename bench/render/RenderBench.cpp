// Frames per second for instanced soldiers on 400 tiles, drawn through the OpenGL backend.
// Needs a GL context: run under xvfb-run. Reports fps and microseconds per soldier; the 8,000
// case should cost at most 1.5 times per soldier what the 500 case does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/ShaderCache.h"
#include "platform/render/Window.h"

namespace {

using namespace tt;
using namespace tt::testscene;

void BM_InstancedSoldiers(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    Time::Reset();
    RenderSettings::Reset();
    if (const char* aa = std::getenv("TT_BENCH_AA")) RenderSettings::antiAliasing = std::atoi(aa);
    auto opened = Window::Open({.title = "render bench", .vsync = false, .hidden = true});
    if (!opened) {
        state.SkipWithError(opened.ErrorMessage().c_str());
        return;
    }
    std::unique_ptr<Window> window = std::move(opened.Value());
    {
        Engine engine;
        RenderSystem renderer(engine, window.get());
        AddTiles(20, 20);
        auto blue = MakeMaterial(kBlue, "Blue");
        // Soldiers in a block on the tiles; the leader casts the shadow.
        int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(soldiers))));
        float spacing = 20 * kTile / static_cast<float>(side + 1);
        for (int i = 0; i < soldiers; ++i)
            AddSoldier(Vec3((static_cast<float>(i % side) + 1) * spacing - kTile * 0.5f, 0,
                            (static_cast<float>(i / side) + 1) * spacing - kTile * 0.5f),
                       blue, i == 0);
        AddGate(Vec3(14, 0, 31), 6, "X3");
        AddLight();
        AddCamera(Vec3(14, 26, -10), Vec3(14, 0, 14));

        for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60.f);
        glFinish();
        for (auto _ : state) {
            engine.Frame(1.f / 60.f);
            glFinish();  // count the GPU's work, not only its queueing
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // Inverted rate of (frames × soldiers / 1e6): microseconds per soldier per frame.
        state.counters["us_per_soldier"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * soldiers / 1e6,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        state.counters["build_ms"] = renderer.stats().cpuMilliseconds;
        state.counters["renderers"] = renderer.stats().renderers;
        if (soldiers == 2000) {
            const std::string shot = std::string(TT_BENCH_SHOT_DIR) + "/render-bench-2000.png";
            std::filesystem::create_directories(TT_BENCH_SHOT_DIR);
            if (Status st = renderer.CaptureScreenshot(shot); !st) Log::Error(st.ErrorMessage());
        }
    }
}

BENCHMARK(BM_InstancedSoldiers)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Starting the GL backend: compiling the built-in programs (arg 0) against taking them from a
// warm program cache (arg 1). The window is opened once, outside the timing.
void BM_BackendStart(benchmark::State& state) {
    const bool cached = state.range(0) == 1;
    auto opened = Window::Open({.title = "render bench", .vsync = false, .hidden = true});
    if (!opened) {
        state.SkipWithError(opened.ErrorMessage().c_str());
        return;
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("tt-bench-programs-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    ShaderCache::SetFolder(cached ? folder : std::filesystem::path());
    int fromCache = 0;
    {
        Engine warm;
        RenderSystem first(warm, opened.Value().get());  // fills the cache
    }
    for (auto _ : state) {
        Engine engine;
        RenderSystem renderer(engine, opened.Value().get());
        fromCache = renderer.programsFromCache();
        glFinish();
    }
    state.counters["from_cache"] = fromCache;
    ShaderCache::SetFolder({});
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_BackendStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
