// The leaderboard file: the shipped one is sound, a designer's table is read as written, and each
// kind of mistake is named with its line.

#include <gtest/gtest.h>

#include <sstream>

#include "game/content/LevelValidate.h"
#include "game/ui/LeaderboardProgressionData.h"

namespace tt::game {
namespace {

// Exercises the leaderboard reader with the shipped file, a correct table and a set of faulty
// ones. Reading yields data together with a problems text, and an empty text means the input was
// accepted. The faulty cases compare that text as a whole, so the file name, line number, wording
// and closing newline are all part of what callers may rely on.
TEST(LeaderboardFile, TheShippedFileIsSound) {
    const LeaderboardRead read = ReadLeaderboardFile(DefaultLeaderboardFile());
    EXPECT_EQ(read.problems, "");
    EXPECT_FALSE(read.data.m_ProgressionCurve.keys().empty());
    EXPECT_FALSE(read.data.m_FlagList.empty());
    std::ostringstream out, err;
    // The same file also goes through the validator, which reports success as 0.
    EXPECT_EQ(RunValidate({DefaultLeaderboardFile().string()}, out, err), 0) << err.str();
}

TEST(LeaderboardFile, ReadsTheTableAsWritten) {
    const LeaderboardRead read = ReadLeaderboardText(
        "topScore = 500\ncurve = [[0, 300], [500, 1.5]]\nmilestones = [100, 10]\nflags = [\"jp\", \"FR\"]\n",
        "l.toml");
    ASSERT_EQ(read.problems, "");
    EXPECT_EQ(read.data.m_TopLeaderboardScore, 500);
    // 250 lies halfway between the two points, so the rank is 300 + 0.5 * (1.5 - 300) = 150.75: a
    // straight line, not rounded to a whole rank.
    EXPECT_FLOAT_EQ(read.data.m_ProgressionCurve.Evaluate(250), 150.75f);
    EXPECT_EQ(read.data.m_RankToCelebrateList, (std::vector<int>{100, 10}));
    // The lower-case code is accepted and kept in the case it was written in.
    EXPECT_EQ(read.data.m_FlagList, (std::vector<std::string>{"jp", "FR"}));
}

TEST(LeaderboardFile, MistakesAreNamedWithTheirLine) {
    const std::string curve = "curve = [[0, 100], [10, 1]]\n";
    struct Case {
        std::string text, problems;
    } cases[] = {
        {"", "l.toml:1: curve must list 1 to 256 [score, rank] pairs\n"},
        {curve + "rank = 3\n",
         "l.toml:2: unknown key \"rank\" (expected topScore, curve, milestones, flags)\n"},
        {"curve = [[0, 100], [10, 200]]\n", "l.toml:1: curve points go up in score and never up in rank\n"},
        {"curve = [[0, 0]]\n",
         "l.toml:1: a curve point is [score, rank]: a score of 0 or more and a rank of 1 or more\n"},
        {curve + "topScore = 0\n", "l.toml:2: topScore must be a whole number from 1 to 100000000\n"},
        {curve + "milestones = [10, 2.5]\n",
         "l.toml:2: a milestone is a rank: a whole number of 1 or more\n"},
        {curve + "flags = [\"XX\"]\n", "l.toml:2: the game draws no flag for \"XX\"\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLeaderboardText(c.text, "l.toml").problems, c.problems) << c.text;
}

}  // namespace
}  // namespace tt::game
