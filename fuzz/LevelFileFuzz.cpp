// libFuzzer entry for level files: the checker on any input, and for a file it accepts, the
// builder and two seconds of play. The rule under test: an accepted file builds and plays
// without a sanitizer report, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "scenarios/ScenarioWorld.h"

/// Inputs the checker accepted and that were played, for the replay's summary.
int gLevelFuzzPlayed = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::filesystem::path dir;
    {
        tt::scenarios::ScenarioWorld world("level-fuzz");
        dir = world.dir;
        auto read = std::make_shared<tt::game::LevelRead>(tt::game::ReadLevelText(text));
        if (read->ok()) {
            world.engine.scenes().RegisterScene("Fuzzed", [read] { tt::game::BuildLevel(read->desc); });
            if (world.engine.scenes().LoadNow("Fuzzed")) {
                world.Frames(120);
                ++gLevelFuzzPlayed;
            }
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
