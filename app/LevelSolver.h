#pragma once
// The level solver: plays a level headless, as the program does, once per candidate swipe
// sequence, and searches those sequences breadth first. Each run starts from a fresh data folder,
// so a written script wins the same way under `--headless --level NAME --input SCRIPT`.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tt::app {

struct SolveOptions {
    int maxSwipes = 8;
    /// Game runs the search may make; each replays a whole prefix from the level's start.
    int maxRuns = 400;
    /// Cap on the search's processor time (seconds), on top of the run cap.
    double maxSeconds = 9.0;
    uint64_t seed = 1;
    /// Also bisect the starting troops for the smallest winning army (the balance sheet).
    bool measureNeed = false;
};

struct SolveResult {
    std::string error;  // set when the level could not be played at all
    bool reached = false;
    bool won = false;
    /// The best army at the final gate: the largest winning one, else the largest one.
    int army = 0;
    int enemyTroops = 0;
    bool enemyGiant = false;
    int swipes = 0;
    /// Gates the script drags onto placement tiles before the first swipe (placement levels).
    int placements = 0;
    int runs = 0;
    double seconds = 0;
    /// The input script of the best ending (empty when the final gate was never reached).
    std::string script;
    /// Distinct first swipes from which some searched sequence wins.
    int winningFirstSwipes = 0;
    /// The largest army seen losing the fight (-1: none).
    int largestLoss = -1;
    /// The smallest army at the final gate that wins along the best swipes (measureNeed; -1: not
    /// measured). With needAtMost the run won even from one starting soldier.
    int neededArmy = -1;
    bool needAtMost = false;
};

SolveResult SolveLevel(const std::filesystem::path& levelFile, const SolveOptions& options);

/// `tools solve`: prints the figures; writes the winning script to `scriptOut` when given (an
/// existing file is never replaced). 0 solved and won, 1 not won, 2 bad input.
int RunSolve(const std::filesystem::path& levelFile, const std::optional<std::string>& scriptOut,
             const SolveOptions& options, std::ostream& out, std::ostream& err);

/// `tools report`: one row per catalogue level. 0 when every level was won by the solver.
int RunReport(const std::filesystem::path& catalogue, const SolveOptions& options, std::ostream& out,
              std::ostream& err);

}  // namespace tt::app
