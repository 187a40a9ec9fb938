// A fight of N soldiers against N enemies on a plain level, from StartFight until one side's node
// is empty, with every system of the program headless. per_soldier_frame_ns is the fight's wall
// time over the soldiers on the field summed over its frames (both sides, the living ones at the
// start of each frame); the goal is that it grows by no more than half from 250 to 2,000 a side.
// nav_ns and physics_ns are the navigation update's and the physics step's shares of it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game/elements/FinalGateTrigger.h"
#include "game/units/FightFixture.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace tt {
namespace {

void BM_FightToTheEnd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    int frames = 0;
    double seconds = 0, navMs = 0, physicsMs = 0, soldierFrames = 0;
    for (auto _ : state) {
        Log::SetEchoToStderr(false);
        // Wide rows keep the army's depth, and so the walk to the fight, alike for every N.
        // A level file starts an army of at most 1,000; a gate's worth more joins on the track.
        const int start = std::min(n, 1000);
        game::testing::FightWorld f({.troops = start, .enemies = n, .columns = 50, .army = "spacing = 0.4"});
        if (n > start) f.train()->AddByValue(n - start, 0);
        // The train generates its soldiers over a few frames.
        f.RunUntil([&] { return f.train()->currentArmyCount >= n; }, 600);
        const auto began = std::chrono::steady_clock::now();
        // As in play, where the gate switches itself off when it starts the fight.
        if (game::FinalGateTrigger* gate = game::FinalGateTrigger::sharedInstance.get())
            gate->SetEnabled(false);
        f.gm()->StartFight();
        frames = 0;
        navMs = physicsMs = soldierFrames = 0;
        while (f.gm()->gameState == game::GameState::Fight && frames < 60 * 120) {
            soldierFrames += f.playerNode()->childCount() + f.enemyNode()->childCount();
            f.world.Frames(1);
            ++frames;
            navMs += f.world.nav->stats().updateMs;
            physicsMs += PhysicsWorld::Current()->stats().stepMs;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(seconds);
        // A won fight moves on to the bonus phase (or straight to the win).
        state.counters["won"] = f.gm()->gameState != game::GameState::Lose ? 1 : 0;
    }
    state.counters["frames"] = frames;
    state.counters["nav_ns"] = navMs * 1e6 / soldierFrames;
    state.counters["physics_ns"] = physicsMs * 1e6 / soldierFrames;
    state.counters["per_soldier_frame_ns"] = seconds * 1e9 / soldierFrames;
}

BENCHMARK(BM_FightToTheEnd)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
