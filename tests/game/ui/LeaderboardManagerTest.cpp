// The win screen's leaderboard in a built level: which rows the board holds, how the climb
// animates (score, gems, overtaken rows), and the milestones it remembers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/content/LevelBuilder.h"
#include "game/flow/GameManager.h"
#include "game/shared/Services.h"
#include "game/ui/LeaderboardManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "scenarios/ScenarioWorld.h"

namespace tt::game {
namespace {

constexpr const char* kLevel = R"(name = "Board"
map = """
F
.
S
"""
)";

class LeaderboardTest : public ::testing::Test {
protected:
    LeaderboardTest() : world("leaderboard") {
        LevelRead read = ReadLevelText(kLevel, "Board");
        EXPECT_TRUE(read.ok()) << read.Format("Board.toml");
        desc = read.desc;
        world.engine.scenes().RegisterScene("Board", [this] { BuildLevel(desc); });
        EXPECT_TRUE(world.engine.scenes().LoadNow("Board"));
        world.Frames(2);
        UIManager::sharedInstance->ShowWinScreen();
        board = LeaderboardManager::sharedInstance.get();
        // Rank = 200000 - score over the whole range: the figures below read straight off it.
        board->m_ProgressionData.m_TopLeaderboardScore = 200000;
        board->m_ProgressionData.m_ProgressionCurve = Curve({{0, 200000}, {200000, 0}});
        board->m_ProgressionData.m_RankToCelebrateList = {10000, 5000, 1000};
    }
    /// A score whose rank is `rank` on the curve above.
    static int ScoreOf(int rank) { return 200000 - rank; }
    void Seconds(float s) { world.Frames(static_cast<int>(std::lround(s * 60.f))); }
    std::vector<int> BotRanks() const {
        std::vector<int> out;
        for (const auto& b : board->m_BotSlotList) out.push_back(b->m_Rank);
        return out;
    }
    /// Where a row sits relative to the player's row, in rows (up is positive).
    float RowsAbovePlayer(const LeaderboardPlayerSlot& row) const {
        const float y = board->slotsParent->localPosition().y + row.transform()->localPosition().y;
        return y / board->m_SlotOffset;
    }

    scenarios::ScenarioWorld world;
    LevelDesc desc;
    LeaderboardManager* board = nullptr;
};

TEST_F(LeaderboardTest, ClimbFrom1500To1490EndsWithEveryRowInRankOrder) {
    board->ShowLeaderBoard(ScoreOf(1500), ScoreOf(1490));
    std::vector<int> expected{1501, 1502, 1503, 1504, 1505};
    for (int r = 1499; r >= 1485; --r) expected.push_back(r);
    EXPECT_EQ(BotRanks(), expected);
    EXPECT_EQ(board->m_PlayerSlot->m_Rank, 1500);
    EXPECT_EQ(board->m_PlayerSlot->m_TextRank->text, "#1500");
    EXPECT_EQ(board->m_PlayerSlot->m_TextName->text, "YOU");
    const auto names = world.sdk->log.CallsOf("pseudonyms");
    ASSERT_FALSE(names.empty());
    EXPECT_NE(names.back().dump().find("\"count\":20"), std::string::npos) << names.back().dump();

    LogCapture log;
    Seconds(1.f + 3.f + 2.f + 0.5f);
    EXPECT_EQ(log.Count("Animaion end, show continue button"), 1);
    EXPECT_TRUE(UIManager::sharedInstance->continueBtnTweener->activeSelf());

    EXPECT_EQ(board->m_PlayerSlot->m_Rank, 1490);
    EXPECT_EQ(board->m_PlayerSlot->m_TextScore->text, std::to_string(ScoreOf(1490)));
    expected = {1501, 1502, 1503, 1504, 1505};
    for (int r = 1499; r >= 1490; --r) expected.push_back(r + 1);
    for (int r = 1489; r >= 1485; --r) expected.push_back(r);
    EXPECT_EQ(BotRanks(), expected);
    // An independent check of the scroll and the slides: each row ends as many rows from the
    // player's as their ranks differ, and the labels say the same.
    for (const auto& b : board->m_BotSlotList) {
        EXPECT_NEAR(RowsAbovePlayer(*b), static_cast<float>(1490 - b->m_Rank), 1e-3f) << b->m_Rank;
        EXPECT_EQ(b->m_TextRank->text, "#" + std::to_string(b->m_Rank));
    }
}

TEST_F(LeaderboardTest, RowsAboveTheNewRankAreCappedByTheTop) {
    struct Case {
        int past, next, above;
    } cases[] = {
        {1500, 1490, 15},  // five above the new rank
        {10, 3, 9},        // only two exist above rank 3
        {4, 1, 3},         // none above rank 1
        {50, 50, 5},       // no climb: the board still shows its neighbours
        {40, 60, 5},       // coins spent on gear: a lower score shows no climb either
    };
    for (const Case& c : cases) {
        board->ShowLeaderBoard(ScoreOf(c.past), ScoreOf(c.next));
        world.Frames(1);
        const auto ranks = BotRanks();
        const auto above = std::count_if(ranks.begin(), ranks.end(), [&](int r) { return r < c.past; });
        EXPECT_EQ(above, c.above) << c.past << " -> " << c.next;
        EXPECT_EQ(ranks.size(), static_cast<size_t>(c.above + 5)) << c.past << " -> " << c.next;
        // Only the template and the latest build's rows are left, and one player's row.
        EXPECT_EQ(board->slotsParent->children().size(), ranks.size() + 1);
        int playerRows = 0;
        for (Transform* t : board->transform()->children())
            if (auto* row = t->gameObject()->GetComponent<LeaderboardPlayerSlot>(); row && row->m_IsPlayer)
                ++playerRows;
        EXPECT_EQ(playerRows, 1) << c.past << " -> " << c.next;
    }
}

TEST_F(LeaderboardTest, ScoreAnimationLastsOneToThreeSecondsByGain) {
    struct Case {
        int gain;
        float duration;
    } cases[] = {{150, 1.f}, {400, 2.f}, {1000, 3.f}, {0, 1.f}};
    for (const Case& c : cases) {
        board->ShowLeaderBoard(1000, 1000 + c.gain);
        // The score tween starts 0.2 s after the board's first second.
        Seconds(1.2f + c.duration - 0.1f);
        EXPECT_LT(board->m_CoefScoreAnimated, 1.f) << c.gain;
        EXPECT_LT(board->m_ScoreShowed, static_cast<float>(1000 + c.gain) + (c.gain == 0 ? 1.f : 0.f))
            << c.gain;
        Seconds(0.2f);
        EXPECT_FLOAT_EQ(board->m_CoefScoreAnimated, 1.f) << c.gain;
        EXPECT_EQ(board->m_PlayerSlot->m_TextScore->text, std::to_string(1000 + c.gain));
        Seconds(3.f);
    }
}

TEST_F(LeaderboardTest, FiftyFiveGemsFlyAsFortyIconsWithinOneSecond) {
    GameManager::sharedInstance->SetGemsWon(55);
    board->ShowLeaderBoard(1000, 1055);
    auto icons = [&] {
        int n = 0;
        for (Transform* t : board->m_LeaderboardObject->transform()->children())
            if (t->gameObject() != board->ptsGainIcon.get() &&
                t->gameObject()->name == board->ptsGainIcon->name + "(Clone)" &&
                t->gameObject()->activeSelf() && !t->gameObject()->isDestroyed())
                ++n;
        return n;
    };
    Seconds(0.95f);
    EXPECT_EQ(icons(), 0);
    Seconds(0.55f);
    EXPECT_NEAR(icons(), 20, 1);
    Seconds(0.49f);
    EXPECT_EQ(icons(), 40);
    Seconds(1.2f);
    EXPECT_EQ(icons(), 0) << "every icon is destroyed on arrival";
}

TEST_F(LeaderboardTest, MilestonesPassedInOneClimbAreRemembered) {
    auto& prefs = Prefs();
    board->ShowLeaderBoard(ScoreOf(12000), ScoreOf(4000));
    auto at = [&](float coef) {
        board->m_CoefScoreAnimated = coef;
        board->UpdateValues();
    };
    at(0.3f);  // rank 9600: the first milestone
    EXPECT_EQ(prefs.GetInt("LastRankCelebrated", 200000), 10000);
    EXPECT_FALSE(prefs.HasKey("Top5000Reached"));
    at(1.f);
    EXPECT_EQ(prefs.GetInt("LastRankCelebrated", 200000), 5000);
    EXPECT_EQ(prefs.GetInt("Top5000Reached", 0), 1);
    EXPECT_FALSE(prefs.HasKey("Top2500Reached"));

    // The next board starts from the remembered milestone; the top 2500 comes with a later one.
    board->ShowLeaderBoard(ScoreOf(4000), ScoreOf(900));
    EXPECT_EQ(board->m_LastRankCelebrated, 5000);
    at(1.f);
    EXPECT_EQ(prefs.GetInt("LastRankCelebrated", 200000), 1000);
    EXPECT_EQ(prefs.GetInt("Top2500Reached", 0), 1);
}

}  // namespace
}  // namespace tt::game

namespace tt::game {
namespace {

TEST(LeaderboardFlow, AWonLevelShowsOneBoardThenTheContinueButton) {
    scenarios::ScenarioWorld world("leaderboard-flow");
    LevelRead read = ReadLevelText(kLevel, "Board");
    ASSERT_TRUE(read.ok());
    world.engine.scenes().RegisterScene("Board", [&] { BuildLevel(read.desc); });
    ASSERT_TRUE(world.engine.scenes().LoadNow("Board"));
    world.Frames(2);
    LogCapture log;
    GameManager::sharedInstance->InstantWin();
    world.Frames(60 * 9);
    EXPECT_EQ(log.Count("Animaion end, show continue button"), 1);
    ASSERT_TRUE(LeaderboardManager::sharedInstance);
    EXPECT_TRUE(LeaderboardManager::sharedInstance->m_PlayerSlot);
    EXPECT_TRUE(UIManager::sharedInstance->continueBtnTweener->activeInHierarchy());
}

}  // namespace
}  // namespace tt::game
