// The solver on every shipped level, one search an iteration, with the default budget: wall
// seconds per search (goal: under 10 s a level on one core), game runs made and the army found.

#include <benchmark/benchmark.h>

#include <string>

#include "LevelSolver.h"
#include "app/CatalogueLevels.h"
#include "platform/core/Log.h"

namespace {

void BM_Solve(benchmark::State& state, const std::string& level) {
    tt::Log::SetEchoToStderr(false);
    tt::app::SolveResult r;
    for (auto _ : state) r = tt::app::SolveLevel(tt::test::kShippedLevels / (level + ".toml"), {});
    if (!r.error.empty() || !r.won) state.SkipWithError(("no win: " + r.error).c_str());
    state.counters["army"] = r.army;
    state.counters["runs"] = r.runs;
    state.counters["swipes"] = r.swipes;
}

const bool kRegistered = [] {
    for (const std::string& level : tt::test::CatalogueLevels())
        benchmark::RegisterBenchmark(("Solve/" + level).c_str(), BM_Solve, level)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
