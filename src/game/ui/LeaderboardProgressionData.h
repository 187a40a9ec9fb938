#pragma once
// The designer's table behind the simulated ranking: how a score maps to a rank, which ranks are
// milestones, and which flags the bots carry.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Curve.h"

namespace tt::game {

struct LeaderboardProgressionData {
    /// Scores above it count as this value.
    int m_TopLeaderboardScore = 40000;
    /// Score to rank; ranks fall (improve) as the score grows.
    Curve m_ProgressionCurve;
    /// Milestone ranks, best last.
    std::vector<int> m_RankToCelebrateList;
    /// Country codes of the bots' flags.
    std::vector<std::string> m_FlagList;

    /// The built-in table: a first level climbs a few dozen places, the top takes years.
    static LeaderboardProgressionData Default();
    /// The game's table from content/leaderboard.toml, read once a run; the built-in one when the
    /// file has problems (they are logged).
    static const LeaderboardProgressionData& Game();
};

struct LeaderboardRead {
    LeaderboardProgressionData data;
    /// Every problem as "source:line: message", one a line; empty when the file is sound.
    std::string problems;
    bool ok() const { return problems.empty(); }
};

/// Reads a leaderboard text; `source` names it in problems.
LeaderboardRead ReadLeaderboardText(std::string_view text, const std::string& source);
LeaderboardRead ReadLeaderboardFile(const std::filesystem::path& file);
std::filesystem::path DefaultLeaderboardFile();

}  // namespace tt::game
