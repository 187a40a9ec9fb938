// trooptrain: the game in a window, or headless for tests and tools.

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Autoplay.h"
#include "GameApp.h"
#include "LevelSolver.h"
#include "game/content/CatalogueTool.h"
#include "game/content/LevelValidate.h"
#include "game/content/MapEditorOptimizer.h"
#include "game/flow/SaveShow.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/storage/AtomicFile.h"

#ifndef TT_CONTENT_DIR
// Turns the command line into one run of the program and returns its exit status. main binds the
// options to RunOptions, RawOptions and local strings, parses them, then dispatches in a fixed
// order: a parsed tools subcommand first, then autoplay, then the game itself. CheckOptions
// converts the number texts in RawOptions and refuses bad values and combinations, so it has to
// run before opt is handed to RunAutoplay or RunGame. Input refused here is reported on stderr and
// ends with status 2. The tools subcommands return before CheckOptions, so the game options are
// not checked for them.
#define TT_CONTENT_DIR "content"
#endif

namespace {

// Numbers are read as text and converted here, so that "-1", "1e99" or twenty digits get one
// short message instead of wrapping around or a range printed in full.
template <class T>
std::optional<T> WholeNumber(const std::string& text) {
    // The whole text must be the number. "12x" stops from_chars before the end, " 12" and "+12" do
    // not start a number for it, and twenty nines overflow and set ec; all of them give nullopt.
    // "-1" fails for an unsigned T but is read as -1 for int, so callers with an int check the
    // range themselves.
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Reads a decimal number of seconds from 0 to max inclusive, or gives nullopt.
std::optional<float> Seconds(const std::string& text, float max) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", and a nan would pass both range comparisons, hence
    // the isfinite test. "1e99" is a valid double and is refused by max, while "1e999" is already
    // out of range in ec.
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value) || value < 0 || value > max)
        return std::nullopt;
    // Narrowed after the range check, so a huge double never reaches the float conversion.
    return static_cast<float>(value);
}

// The name becomes part of a file path in CheckOptions. Without dots and slashes it can't name
// anything outside the levels folder: "../x" is refused at its first character.
bool IsSceneName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast is needed because isalnum is undefined for negative values, which a char of a
    // non-ASCII name may have.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

/// The raw texts of the options that need checking.
struct RawOptions {
    // Kept as text until CheckOptions converts them; an empty string counts as not given and
    // leaves the default in RunOptions.
    std::string frames, seed, at, instantWinAt;
};

// One day. The limit is also written out in the message text of CheckOptions and in the check of
// --resize-to, so all three change together.
constexpr float kMaxSeconds = 86400;

/// Checks the options before anything is created; on a problem prints "trooptrain: ..." and
/// returns false (exit status 2).
bool CheckOptions(const RawOptions& raw, tt::app::RunOptions& opt) {
    // Returns false so that a failed check can print and leave in one statement. Fields converted
    // before the failure stay changed in opt, so callers must not use it after a false.
    auto refuse = [](const std::string& message) {
        std::cerr << "trooptrain: " << message << "\n";
        return false;
    };
    if (!raw.frames.empty()) {
        auto n = WholeNumber<int>(raw.frames);
        // WholeNumber has already refused anything above the int maximum, which leaves the
        // negative numbers to catch here.
        if (!n || *n < 0) return refuse("--frames: must be an integer from 0 to 2147483647");
        opt.frames = *n;
    }
    if (!raw.seed.empty()) {
        auto n = WholeNumber<uint64_t>(raw.seed);
        if (!n) return refuse("--seed: must be an integer from 0 to 18446744073709551615");
        opt.seed = *n;
    }
    const std::string seconds = "must be a number of seconds from 0 to 86400";
    if (!raw.at.empty()) {
        auto t = Seconds(raw.at, kMaxSeconds);
        if (!t) return refuse("--at: " + seconds);
        opt.screenshotAt = *t;
    }
    if (!raw.instantWinAt.empty()) {
        auto t = Seconds(raw.instantWinAt, kMaxSeconds);
        if (!t) return refuse("--instant-win-at: " + seconds);
        opt.instantWinAt = *t;
    }
    if (!opt.level.empty()) {
        if (!IsSceneName(opt.level))
            return refuse("--level: must be a scene name of letters, digits, _ and - (up to 64), not \"" +
                          opt.level + "\"");
        // With the fallback folder, "--level abc" looks for content/levels/abc.toml relative to
        // the working directory. The name is checked first, so the path is built from plain
        // characters.
        const std::filesystem::path file =
            std::filesystem::path(TT_CONTENT_DIR) / "levels" / (opt.level + ".toml");
        if (!std::filesystem::is_regular_file(file))
            return refuse("no level \"" + opt.level + "\" (no file " + file.string() + ")");
    }
    if (opt.headless && !opt.screenshotFile.empty())
        return refuse(
            "--screenshot: needs the window; run without --headless (under xvfb-run without a display)");
    if (!opt.headless && opt.untilEnd) return refuse("--until-end: needs --headless");
    // A resize time of 0 or more stands for a given --resize-to, so main has to fill resizeAt from
    // its text before calling this function.
    if (opt.headless && opt.resizeAt >= 0)
        return refuse("--resize-to: needs the window; run without --headless");
    if (!opt.inputFile.empty()) {
        // Loaded here for its error message and then dropped; opt carries on only the file name.
        if (auto script = tt::InputScript::Load(opt.inputFile); !script) return refuse(script.ErrorMessage());
    }
    // Refused before the run starts, so a session is not played through just to find its recording
    // can't be written.
    if (!opt.recordFile.empty() && tt::storage::PathMayExist(opt.recordFile))
        return refuse(opt.recordFile + ": already exists; the recorder will not overwrite it");
    return true;
}

/// `--autoplay N`: checked like the other options; it plays from the save alone, so the options
/// that pick a level, feed input or stop the run early are refused with it.
int Autoplay(const CLI::App& app, const std::string& count, const RawOptions& raw, tt::app::RunOptions& opt) {
    // An empty count also ends here: WholeNumber gives nullopt for it.
    auto n = WholeNumber<int>(count);
    if (!n || *n < 1 || *n > 10000) {
        std::cerr << "trooptrain: --autoplay: must be a number of levels from 1 to 10000\n";
        return 2;
    }
    if (!opt.headless) {
        std::cerr << "trooptrain: --autoplay: needs --headless\n";
        return 2;
    }
    // Tested by how often the option was given, not by its value, so an option that repeats its
    // default is refused too. CLI11's count throws for an unknown name, so each name here must
    // stay registered in main. --seed and --data-dir remain usable.
    for (const char* other : {"--level", "--input", "--record", "--frames", "--until-end", "--screenshot",
                              "--at", "--instant-win-at", "--window", "--resize-to", "--uncapped",
                              "--dump-scene", "--frame-stats", "--physics-stats", "--nav-stats"})
        if (app.count(other) > 0) {
            std::cerr << "trooptrain: --autoplay: cannot be combined with " << other << "\n";
            return 2;
        }
    // Must come before opt.seed is copied below, because this call is what converts the seed text.
    if (!CheckOptions(raw, opt)) return 2;
    tt::app::AutoplayOptions autoplay;
    autoplay.levels = *n;
    autoplay.dataDir = opt.dataDir;
    autoplay.seed = opt.seed;
    autoplay.levelsFolder = std::filesystem::path(TT_CONTENT_DIR) / "levels";
    return tt::app::RunAutoplay(autoplay, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Troop Train: swipe your army of troop cars across the grid."};
    app.set_version_flag("--version", std::string(TT_VERSION));
    tt::app::RunOptions opt;
    app.add_flag("--headless", opt.headless, "Run without a window or audio device, fixed 1/60 s frames");
    RawOptions raw;
    app.add_option("--frames", raw.frames, "Number of frames to run (0 to 2147483647)");
    app.add_flag("--until-end", opt.untilEnd, "Run until the level is won or lost (headless)");
    app.add_option("--seed", raw.seed, "Seed of the random generator (0 to 18446744073709551615)");
    app.add_option("--data-dir", opt.dataDir, "Folder for the save file, preferences and event log");
    app.add_option("--level", opt.level, "Play this level scene instead of the saved progress");
    app.add_option("--input", opt.inputFile,
                   "Timed input script to play (see src/platform/input/InputScript.h)");
    app.add_option("--record", opt.recordFile, "Write the input of this session to a script file");
    app.add_option("--screenshot", opt.screenshotFile, "Write a PNG of the screen (needs a display or Xvfb)");
    app.add_option("--at", raw.at, "Game time in seconds of the screenshot");
    app.add_option("--instant-win-at", raw.instantWinAt, "Win the level at this time in seconds (developer)");
    app.add_flag("--uncapped", opt.uncapped,
                 "Window: fixed 1/60 s frames drawn as fast as they can be (scripted runs)");
    std::string windowSize, resizeTo;
    app.add_option("--resize-to", resizeTo,
                   "Window: resize to WIDTHxHEIGHT at game time SECONDS, as WIDTHxHEIGHT@SECONDS (developer)")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            float at = -1;
            char x = 0, sep = 0, rest = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c%f%c", &w, &x, &h, &sep, &at, &rest) != 5 || x != 'x' ||
                sep != '@' || w < 240 || h < 240 || w > 8192 || h > 8192 || !(at >= 0 && at <= 86400))
                return "expected WIDTHxHEIGHT@SECONDS, sizes from 240 to 8192, seconds from 0 (e.g. "
                       "1080x2340@2.5)";
            return {};
        });
    app.add_option("--window", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // Works like the check above with 3 fields: "1080x2340" passes, "1080x2340p" fills a
            // fourth and is refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 240 ||
                h < 240 || w > 8192 || h > 8192)
                return "expected WIDTHxHEIGHT, each from 240 to 8192 (e.g. 1080x2340)";
            return {};
        });
    std::string autoplayCount;
    app.add_option("--autoplay", autoplayCount,
                   "Headless: play the next N levels of the save with the solver's plans (1 to 10000)");
    app.add_flag("--dump-scene", opt.dumpScene, "Print the scene hierarchy at the end of the run");
    app.add_flag("--physics-stats", opt.physicsStats, "Print a physics statistics line at the end");
    app.add_flag("--nav-stats", opt.navStats, "Print a navigation statistics line at the end");
    app.add_option("--frame-stats", opt.frameStatsFile,
                   "Write update, render and total milliseconds of every frame to a new file and print "
                   "mean, P50, P90 and P99 at the end");

    auto* tools = app.add_subcommand("tools", "Developer and designer tools");
    // Exactly one subcommand has to follow, so a bare "tools" is a parse error, and at most one of
    // the branches after the parse can apply.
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

    std::string editIn, editOut;
    auto* flip =
        tools->add_subcommand("flip", "Write a level file mirrored about x = 0 (LEFT and RIGHT swapped)");
    auto* removeExtra = tools->add_subcommand(
        "remove-extra-tiles",
        "Write a level file without tiles under walls, beyond the final gate or doubled");
    // Both commands can share editIn and editOut, since just one of them can be parsed in a run.
    for (CLI::App* edit : {flip, removeExtra}) {
        edit->add_option("FILE", editIn, "The level file (never overwritten)")->required();
        edit->add_option("-o,--output", editOut, "The new level file (must not exist)")->required();
    }

    auto* solve = tools->add_subcommand("solve", "Search the swipes that win a level; print its figures");
    std::string solveLevel, solveScript, solveRuns, solveSeconds;
    solve->add_option("LEVEL", solveLevel, "The level file (.toml)")->required();
    solve->add_option("-o", solveScript, "Write the winning input script to this new file");
    // solve and report write to the same two strings. The default in the help text repeats
    // SolveOptions, which supplies the value when the option is absent.
    solve->add_option("--max-runs", solveRuns, "Game runs the search may make (1 to 100000, default 400)");
    solve->add_option("--max-seconds", solveSeconds,
                      "Processor seconds the search may take (1 to 3600, default 9)");
    auto* report = tools->add_subcommand("report", "The solver's balance sheet of every catalogue level");
    report->add_option("--max-runs", solveRuns, "Game runs the search may make per level (1 to 100000)");
    report->add_option("--max-seconds", solveSeconds,
                       "Processor seconds the search may take per level (1 to 3600)");
    // Holds the default path before the parse; a CATALOGUE argument replaces it.
    std::string reportCatalogue =
        (std::filesystem::path(TT_CONTENT_DIR) / "levels" / "catalogue.toml").string();
    report->add_option("CATALOGUE", reportCatalogue, "The catalogue (default: the shipped one)");
    auto* catalogue = tools->add_subcommand(
        "catalogue", "Run a developer command on a copy of a catalogue (the input is never changed)");
    std::string catalogueCommand, catalogueIn, catalogueOut;
    // Optional, so that the command can tell a missing --at from an explicit 0.
    std::optional<int> catalogueAt;
    catalogue
        ->add_option("COMMAND", catalogueCommand,
                     "RemoveBossLevelsFromList, InsertNull or InheretNameFromFile")
        ->required();
    catalogue->add_option("INPUT", catalogueIn, "The catalogue to read")->required();
    catalogue->add_option("OUTPUT", catalogueOut, "A new file for the result")->required();
    catalogue->add_option("--at", catalogueAt, "InsertNull: the position of the empty entry (default 32)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version by throwing, with exit code 0, and exit prints
        // their text. Its various error codes are folded into 2, the status for bad input
        // elsewhere in this file.
        int code = app.exit(e);
        return e.get_exit_code() == 0 ? code : 2;
    }
    // The result of sscanf can be ignored, because the checks attached to both options have
    // already accepted these texts during the parse.
    if (!windowSize.empty()) std::sscanf(windowSize.c_str(), "%dx%d", &opt.windowWidth, &opt.windowHeight);
    if (!resizeTo.empty())
        std::sscanf(resizeTo.c_str(), "%dx%d@%f", &opt.resizeWidth, &opt.resizeHeight, &opt.resizeAt);
    if (*show) return tt::game::RunSaveShow(saveFile, std::cout, std::cerr);
    if (*catalogue)
        return tt::game::RunCatalogueCommand(catalogueCommand, catalogueIn, catalogueOut, catalogueAt,
                                             std::cout, std::cerr);
    if (*validate) return tt::game::RunValidate(levelFiles, std::cout, std::cerr);
    if (*flip) return tt::game::RunFlip(editIn, editOut, std::cout, std::cerr);
    if (*removeExtra) return tt::game::RunRemoveExtraTiles(editIn, editOut, std::cout, std::cerr);
    if (*solve || *report) {
        tt::app::SolveOptions solveOptions;
        if (!solveRuns.empty()) {
            auto n = WholeNumber<int>(solveRuns);
            if (!n || *n < 1 || *n > 100000) {
                std::cerr << "trooptrain: --max-runs: must be an integer from 1 to 100000\n";
                return 2;
            }
            solveOptions.maxRuns = *n;
        }
        if (!solveSeconds.empty()) {
            // Whole seconds only, though maxSeconds is a double: "1.5" is refused.
            auto n = WholeNumber<int>(solveSeconds);
            if (!n || *n < 1 || *n > 3600) {
                std::cerr << "trooptrain: --max-seconds: must be an integer from 1 to 3600\n";
                return 2;
            }
            solveOptions.maxSeconds = *n;
        }
        if (*report) return tt::app::RunReport(reportCatalogue, solveOptions, std::cout, std::cerr);
        // An empty -o becomes nullopt, which means no script is written.
        return tt::app::RunSolve(solveLevel, solveScript.empty() ? std::nullopt : std::optional(solveScript),
                                 solveOptions, std::cout, std::cerr);
    }
    // The count is tested as well, so that an --autoplay given with an empty value is refused by
    // Autoplay instead of starting the normal game.
    if (!autoplayCount.empty() || app.count("--autoplay") > 0) return Autoplay(app, autoplayCount, raw, opt);
    if (!CheckOptions(raw, opt)) return 2;
    // Reached by a normal game run alone; the tools and autoplay have returned by now without this
    // echo being switched on here.
    tt::Log::SetEchoToStderr(true);
    return tt::app::RunGame(opt);
}
