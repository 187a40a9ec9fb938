#pragma once
// `--headless --autoplay N`: plays the next N levels of the save as a player would. Each level is
// planned by the level solver, then played from an app start on the real data folder: the upgrade
// panel's buttons buy gear while it is affordable, CONTINUE, the solver's swipes, and the win
// screen's CONTINUE. The save advances as in play; one table row a level.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tt::app {

struct AutoplayOptions {
    int levels = 1;
    std::string dataDir;  // empty: the default data folder
    uint64_t seed = 1;
    std::filesystem::path levelsFolder;  // the catalogue and its level files
};

struct AutoplayRow {
    int levelNumber = 0;
    std::string scene;
    std::string type;
    std::string cohort;
    /// "Win", "Lose", "Timeout" (neither in ten minutes of game time), "NoLevel" (none booted),
    /// "Replan" (the level changed under its plan) or "Unsaved" (won, but the save did not advance).
    std::string result;
    int armyAtGate = -1;  // -1: the final gate was never reached
    int gems = 0;
    int frames = 0;
    double planSeconds = 0;
    double playSeconds = 0;  // every try's
    int tries = 0;           // starts that played the level (a lost one is tried again)
};

/// Plays the levels; prints the table (and problems to `err`). 0 when every level was won and
/// saved, 1 otherwise.
int RunAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err);

/// The table's header and one row, as RunAutoplay prints them.
std::string AutoplayHeader();
std::string AutoplayLine(const AutoplayRow& row);

}  // namespace tt::app
