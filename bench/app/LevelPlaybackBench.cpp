// Whole levels played headless from their input scripts, as the scenario tests play them: every
// system of the program, fixed 1/60 s frames, from the level's load until the script has run out
// and five more seconds (or a win or a loss). realtime is game time over wall time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlaybackWorld.h"
#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

namespace tt::bench {
namespace {

// A script is named after its level, with "-variant" for other ways through it.
void BM_PlayLevelScript(benchmark::State& state, const std::string& name) {
    const std::string level = name.substr(0, name.find('-'));
    Log::SetEchoToStderr(false);
    auto loaded =
        InputScript::Load((kSource / "tests" / "scenarios" / "scripts" / (name + ".input")).string());
    if (!loaded) {
        state.SkipWithError(loaded.ErrorMessage().c_str());
        return;
    }
    const InputScript& script = loaded.Value();
    const int maxFrames =
        static_cast<int>(((script.events.empty() ? 0 : script.events.back().time) + 5.0) * 60.0);
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        auto w = std::make_unique<PlaybackWorld>(level);
        if (!w->engine.scenes().LoadNow(level)) {
            state.SkipWithError("the level does not load");
            return;
        }
        w->input->PlayScript(script);
        const auto t0 = std::chrono::steady_clock::now();
        for (frames = 0; frames < maxFrames; ++frames) {
            w->engine.Frame(1.f / 60.f);
            auto* gm = game::GameManager::sharedInstance.get();
            if (gm && (gm->gameState == game::GameState::Win || gm->gameState == game::GameState::Lose))
                break;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        w.reset();
    }
    const double perRun = seconds / static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
    state.counters["us_per_frame"] = perRun * 1e6 / std::max(frames, 1);
    state.counters["realtime"] = (frames / 60.0) / perRun;
}

const bool kRegistered = [] {
    std::vector<std::string> levels;
    for (auto& e : std::filesystem::directory_iterator(kSource / "tests" / "scenarios" / "scripts"))
        if (e.path().extension() == ".input") levels.push_back(e.path().stem().string());
    std::sort(levels.begin(), levels.end());
    for (const std::string& level : levels)
        benchmark::RegisterBenchmark(("BM_PlayLevelScript/" + level).c_str(), BM_PlayLevelScript, level)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

}  // namespace
}  // namespace tt::bench
