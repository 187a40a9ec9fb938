/*
 * Times encoding a player save to bytes and decoding it again, in memory with no file access, on
 * the same synthetic record at two catalogue sizes.
 */
#include <numeric>

#include <benchmark/benchmark.h>

#include "game/flow/PlayerSaveCodec.h"

namespace {

using tt::game::PlayerSaveCodec;
using tt::game::PlayerSaveRecord;

// A save after many app updates: arg = number of normal levels in the catalogue.
PlayerSaveRecord Progress(int levels) {
    PlayerSaveRecord r;
    r.money = 123456;
    r.fakeLevelNumber = 9000;
    r.levelsOrder.resize(static_cast<std::size_t>(levels));
    // Filling through reverse iterators makes the order descend: 12 levels give 11, 10, ... 0.
    std::iota(r.levelsOrder.rbegin(), r.levelsOrder.rend(), 0);
    r.bossLevelsOrder = {0, 1, 2, 3, 4};
    r.bonusLevelsOrder = {0, 1, 2};
    r.playerName = "YOU";
    return r;
}

void WriteSave(benchmark::State& state) {
    PlayerSaveRecord record = Progress(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlayerSaveCodec::Write(record));
}
BENCHMARK(WriteSave)->Arg(12)->Arg(1000);

void ReadSave(benchmark::State& state) {
    // Encoded once before the loop, so the timing covers decoding alone.
    auto bytes = PlayerSaveCodec::Write(Progress(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(PlayerSaveCodec::Read(bytes));
    // Total bytes decoded over the run, from which the library reports throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadSave)->Arg(12)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
