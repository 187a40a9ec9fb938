// 5,000 soldiers in the train of a shipped level, built from the game's own templates, swiped to
// and fro so that every soldier moves and runs its animation. One iteration is one headless
// frame. peak_rss_mb is the process's peak resident memory so far (run this benchmark alone for
// a figure of its own); per_soldier_kb is the memory the army added, over its soldiers.
//
// The army is filled past the game's own cap on purpose: the engine has to carry the load.
// The second argument 1 dresses every soldier in the shop's last sword and helmet.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "PlaybackWorld.h"
#include "game/content/GearTemplates.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/core/Log.h"

namespace tt::bench {
namespace {

double ResidentMb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_TrainOfSoldiers(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    auto w = std::make_unique<PlaybackWorld>("train");
    if (!w->engine.scenes().LoadNow("Level2")) {
        state.SkipWithError("the level does not load");
        return;
    }
    for (int i = 0; i < 5; ++i) w->engine.Frame(1.f / 60.f);
    game::GameManager* gm = game::GameManager::sharedInstance.get();
    game::PlayerControllerTrain* train = game::PlayerControllerTrain::sharedInstance.get();
    if (!gm || !train) {
        state.SkipWithError("no game manager or train");
        return;
    }
    gm->gameState = game::GameState::InGame;
    if (state.range(1) == 1) {
        // The template the upgrade screen would hand the train: a soldier copy wearing the gear.
        GameObject* geared = Instantiate(*train->stickmanPrefab, Vec3(1000, 0, 0), Quat(1, 0, 0, 0));
        auto* unit = geared->GetComponent<game::Stickman>();
        unit->EquipGearSword({2, game::SwordModels()[2], Vec3(0), Vec3(0), Vec3(1)}, false);
        unit->EquipGearHelmet({2, game::HelmetModels()[2], Vec3(0), Vec3(0), Vec3(1)}, false);
        train->stickmanPrefab = geared;
    }
    const double before = ResidentMb();
    for (int guard = 0; train->currentArmyCount < soldiers && guard < 100000; ++guard) {
        const int missing = soldiers - train->currentArmyCount;
        for (int k = 0; k < std::min(missing, 200); ++k) train->InsertStickman(nullptr);
        w->engine.Frame(1.f / 60.f);
    }
    if (train->currentArmyCount < soldiers) {
        state.SkipWithError("the army did not reach its size");
        return;
    }
    for (int i = 0; i < 30; ++i) w->engine.Frame(1.f / 60.f);
    const double grown = ResidentMb();
    int frame = 0;
    for (auto _ : state) {
        // A swipe every second, up and back down the first straight.
        if (frame % 60 == 0)
            train->Swipe((frame / 60) % 2 == 0 ? game::MoveDirection::UP : game::MoveDirection::DOWN);
        w->engine.Frame(1.f / 60.f);
        ++frame;
    }
    state.counters["soldiers"] = train->currentArmyCount;
    state.counters["peak_rss_mb"] = PeakMb();
    state.counters["per_soldier_kb"] = (grown - before) * 1024.0 / soldiers;
}
BENCHMARK(BM_TrainOfSoldiers)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->ArgNames({"soldiers", "geared"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
}  // namespace tt::bench
