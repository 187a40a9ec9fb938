#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "game/flow/SaveFile.h"

namespace {

// One whole save as the game does it after every change: encode, temp file, fsync, rename, fsync
// the folder. Dominated by the two fsyncs, so it depends on the disk under the temp folder.
void SaveAfterChange(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tt-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    std::filesystem::path path = std::filesystem::path(pattern) / "player.xr";
    tt::game::PlayerSaveRecord record;
    record.levelsOrder.assign(12, 0);
    record.playerName = "YOU";
    for (auto _ : state) {
        ++record.money;
        if (!tt::game::SaveSave(path, record)) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(SaveAfterChange)->Unit(benchmark::kMicrosecond);

}  // namespace
