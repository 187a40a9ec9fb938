#pragma once
// The designer's table behind the simulated ranking: how a score maps to a rank, which ranks are
// milestones, and which flags the bots carry.

#include <string>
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

    /// The game's table: a first level climbs about a hundred places, the top takes years.
    static LeaderboardProgressionData Default();
};

}  // namespace tt::game
