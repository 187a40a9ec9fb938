// The whole catalogue played headless, one level after another from its input script, each from
// its own app start on a fresh data folder: every system of the program, fixed 1/60 s frames,
// until the level is won or lost (or 30 s after the script's last event).
// realtime is game seconds over wall seconds, the level builds included (goal: at least 500).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CatalogueLevels.h"
#include "game/flow/GameManager.h"
#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace tt::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kSource = TT_SOURCE_DIR;

/// The data folders live in memory where the machine has it: the benchmark times the game, and a
/// save's fsync on a loaded disk would time the disk.
fs::path DataRoot() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

/// One start of the program as `--headless --level NAME --input SCRIPT` makes it: the boot scene
/// on a fresh data folder, then the level.
struct AppStart {
    fs::path dir = DataRoot() / ("tt-catalogue-bench-" + std::to_string(::getpid()));
    game::GameSystems systems;
    std::unique_ptr<services::StandInServices> sdk;

    AppStart(const std::string& level, const InputScript& script) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Random::InitState(1);
        auto& services = game::Services();
        services.folder = storage::PersistentFolder(dir);
        services.prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(dir));
        sdk = std::make_unique<services::StandInServices>(dir);
        systems.input->PlayScript(script);
        const fs::path levels = kSource / "content" / "levels";
        systems.RegisterScenes({levels / "catalogue.toml", level}, levels);
        systems.StartRenderer();
    }
    ~AppStart() {
        systems.engine.DestroySceneObjects();
        sdk.reset();
        game::Services().prefs.reset();
        game::Services().folder.reset();
        fs::remove_all(dir);
    }
};

struct Level {
    std::string name;
    InputScript script;
};

void BM_PlayCatalogue(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    std::vector<Level> levels;
    for (const std::string& name : test::CatalogueLevels()) {
        auto script =
            InputScript::Load((kSource / "tests" / "scenarios" / "scripts" / (name + ".input")).string());
        if (!script.IsOk()) {
            state.SkipWithError(script.ErrorMessage().c_str());
            return;
        }
        levels.push_back({name, std::move(script.Value())});
    }
    long frames = 0;
    int wins = 0;
    double wall = 0;
    double startup = 0;  // boot and level builds, up to each level's start
    std::string lost;
    for (auto _ : state) {
        frames = 0;
        wins = 0;
        lost.clear();
        const auto t0 = Clock::now();
        for (const Level& level : levels) {
            auto w = std::make_unique<AppStart>(level.name, level.script);
            if (!w->systems.engine.scenes().LoadNow("Boot")) {
                state.SkipWithError("the boot scene does not load");
                return;
            }
            const double end = level.script.events.empty() ? 0 : level.script.events.back().time;
            const int maxFrames = static_cast<int>((end + 30.0) * 60.0);
            bool won = false;
            bool started = false;
            const auto levelStart = Clock::now();
            for (int f = 0; f < maxFrames; ++f, ++frames) {
                w->systems.engine.Frame(1.f / 60.f);
                auto* gm = game::GameManager::sharedInstance.get();
                if (!started && gm && gm->started()) {
                    started = true;
                    startup += std::chrono::duration<double>(Clock::now() - levelStart).count();
                }
                if (gm && gm->gameState == game::GameState::Win) {
                    won = true;
                    break;
                }
                if (gm && gm->gameState == game::GameState::Lose) break;
            }
            wins += won;
            if (!won) lost += level.name + " ";
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        wall += s;
    }
    const double perRun = wall / static_cast<double>(state.iterations());
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["wins"] = wins;
    state.counters["game_s"] = static_cast<double>(frames) / 60.0;
    state.counters["wall_s"] = perRun;
    state.counters["startup_s"] = startup / static_cast<double>(state.iterations());
    state.counters["realtime"] = (static_cast<double>(frames) / 60.0) / perRun;
    if (!lost.empty()) state.SkipWithError(("not won: " + lost).c_str());
}

BENCHMARK(BM_PlayCatalogue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tt::bench

BENCHMARK_MAIN();
