#include "game/ui/LeaderboardProgressionData.h"

#include "game/ui/CountryFlag.h"

namespace tt::game {

LeaderboardProgressionData LeaderboardProgressionData::Default() {
    LeaderboardProgressionData d;
    d.m_TopLeaderboardScore = 40000;
    d.m_ProgressionCurve = Curve({{0, 9000},
                                  {200, 8500},
                                  {1000, 7000},
                                  {3000, 5000},
                                  {8000, 2500},
                                  {16000, 1000},
                                  {30000, 100},
                                  {40000, 1}});
    d.m_RankToCelebrateList = {5000, 2500, 1000, 500, 100, 10, 1};
    d.m_FlagList = CountryFlag::KnownCodes();
    return d;
}

}  // namespace tt::game
