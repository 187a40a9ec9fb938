#pragma once
// One run of the game: the engine with every system, the data folder, the SDK stand-ins and the
// scenes, in a window or headless.

#include <cstdint>
#include <string>

namespace tt::app {

struct RunOptions {
    bool headless = false;
    int frames = -1;  // -1: until the window closes (window) or 60 frames (headless)
    bool untilEnd = false;
    uint64_t seed = 1;
    std::string dataDir;
    std::string level;  // play this scene instead of the saved progress
    std::string inputFile;
    std::string recordFile;
    std::string screenshotFile;
    float screenshotAt = 0.f;
    float instantWinAt = -1.f;
    bool uncapped = false;  // window mode: fixed 1/60 s frames, drawn as fast as they can be
    int windowWidth = 540;  // window mode only
    int windowHeight = 960;
    float resizeAt = -1.f;  // window mode: resize to resizeWidth × resizeHeight at this game time
    int resizeWidth = 0, resizeHeight = 0;
    bool dumpScene = false;
    bool physicsStats = false;
    bool navStats = false;
    std::string frameStatsFile;  // one line per frame, a summary at exit
};

/// Runs the game; returns the process exit code.
int RunGame(const RunOptions& options);

}  // namespace tt::app
