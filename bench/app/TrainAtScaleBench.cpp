// 5,000 soldiers in the train of a shipped level, built from the game's own templates, swiped to
// and fro so that every soldier moves and runs its animation. One iteration is one headless
// frame. peak_rss_mb is the process's peak resident memory so far (run this benchmark alone for
// a figure of its own); per_soldier_kb is the memory the army added, over its soldiers.
//
// The second argument 1 dresses every soldier in the shop's last sword and helmet.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "TrainArmy.h"
#include "game/content/GearTemplates.h"
#include "game/units/Stickman.h"
#include "platform/core/Log.h"

namespace tt::bench {
namespace {

void BM_TrainOfSoldiers(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    auto w = std::make_unique<PlaybackWorld>("train");
    std::string error;
    game::PlayerControllerTrain* train = StartTrain(*w, error);
    if (!train) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (state.range(1) == 1) {
        // The template the upgrade screen would hand the train: a soldier copy wearing the gear.
        GameObject* geared = Instantiate(*train->stickmanPrefab, Vec3(1000, 0, 0), Quat(1, 0, 0, 0));
        auto* unit = geared->GetComponent<game::Stickman>();
        unit->EquipGearSword({2, game::SwordModels()[2], Vec3(0), Vec3(0), Vec3(1)}, false);
        unit->EquipGearHelmet({2, game::HelmetModels()[2], Vec3(0), Vec3(0), Vec3(1)}, false);
        train->stickmanPrefab = geared;
    }
    const double before = ResidentMb();
    if (!GrowArmy(*w, *train, soldiers)) {
        state.SkipWithError("the army did not reach its size");
        return;
    }
    const double grown = ResidentMb();
    int frame = 0;
    for (auto _ : state) {
        SwipeToAndFro(*train, frame++);
        w->engine.Frame(1.f / 60.f);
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
