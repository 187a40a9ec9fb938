// trooptrain: the game in a window, or headless for tests and tools.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "game/content/LevelValidate.h"
#include "platform/core/Log.h"
#include "platform/storage/SaveShow.h"

int main(int argc, char** argv) {
    CLI::App app{"Troop Train: swipe your army of troop cars across the grid."};
    app.set_version_flag("--version", std::string(TT_VERSION));
    tt::app::RunOptions opt;
    app.add_flag("--headless", opt.headless, "Run without a window or audio device, fixed 1/60 s frames");
    app.add_option("--frames", opt.frames, "Number of frames to run")->check(CLI::NonNegativeNumber);
    app.add_flag("--until-end", opt.untilEnd, "Run until the level is won or lost (headless)");
    app.add_option("--seed", opt.seed, "Seed of the random generator");
    app.add_option("--data-dir", opt.dataDir, "Folder for the save file, preferences and event log");
    app.add_option("--level", opt.level, "Play this level scene instead of the saved progress");
    app.add_option("--input", opt.inputFile,
                   "Timed input script to play (see src/platform/input/InputScript.h)");
    app.add_option("--record", opt.recordFile, "Write the input of this session to a script file");
    app.add_option("--screenshot", opt.screenshotFile, "Write a PNG of the screen (needs a display or Xvfb)");
    app.add_option("--at", opt.screenshotAt, "Game time in seconds of the screenshot")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--instant-win-at", opt.instantWinAt, "Win the level at this time in seconds (developer)")
        ->check(CLI::NonNegativeNumber);
    std::string windowSize;
    app.add_option("--window", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 240 ||
                h < 240 || w > 8192 || h > 8192)
                return "expected WIDTHxHEIGHT, each from 240 to 8192 (e.g. 1080x2340)";
            return {};
        });
    app.add_flag("--dump-scene", opt.dumpScene, "Print the scene hierarchy at the end of the run");
    app.add_flag("--physics-stats", opt.physicsStats, "Print a physics statistics line at the end");
    app.add_flag("--nav-stats", opt.navStats, "Print a navigation statistics line at the end");

    auto* tools = app.add_subcommand("tools", "Developer and designer tools");
    tools->require_subcommand(1);
    auto* save = tools->add_subcommand("save", "Save-file tools");
    save->require_subcommand(1);
    auto* show = save->add_subcommand("show", "Print a save file as JSON");
    std::string saveFile;
    show->add_option("FILE", saveFile, "The save file")->required();
    auto* validate =
        tools->add_subcommand("validate", "Check level files and catalogues (file:line: message)");
    std::vector<std::string> levelFiles;
    validate
        ->add_option("FILES", levelFiles, "Level files (.toml); a catalogue.toml is checked as a catalogue")
        ->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }
    if (!windowSize.empty()) std::sscanf(windowSize.c_str(), "%dx%d", &opt.windowWidth, &opt.windowHeight);
    if (*show) return tt::storage::RunSaveShow(saveFile, std::cout, std::cerr);
    if (*validate) return tt::game::RunValidate(levelFiles, std::cout, std::cerr);
    tt::Log::SetEchoToStderr(true);
    return tt::app::RunGame(opt);
}
