// trooptrain: the game in a window, or headless for tests and tools.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    uint64_t seed = 1;
    std::string dataDir;
    bool dumpScene = false;
};

int RunHeadless(const Options& opt) {
    tt::Engine engine;
    tt::Random::InitState(opt.seed);
    engine.scenes().RegisterScene("Boot", [] {});
    engine.scenes().LoadNow("Boot");
    const int frames = opt.frames < 0 ? 60 : opt.frames;
    for (int i = 0; i < frames; ++i) engine.Frame(1.f / 60.f);
    if (opt.dumpScene) engine.DumpScene(std::cout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Troop Train: swipe your army of troop cars across the grid."};
    app.set_version_flag("--version", std::string(TT_VERSION));
    Options opt;
    app.add_flag("--headless", opt.headless, "Run without a window or audio device, fixed 1/60 s frames");
    app.add_option("--frames", opt.frames, "Number of frames to run (headless)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", opt.seed, "Seed of the random generator");
    app.add_option("--data-dir", opt.dataDir, "Folder for the save file and preferences");
    app.add_flag("--dump-scene", opt.dumpScene, "Print the scene hierarchy at the end of the run");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }
    tt::Log::SetEchoToStderr(true);
    return RunHeadless(opt);
}
