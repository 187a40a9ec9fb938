#pragma once
// The simulated worldwide ranking shown on the win screen: the player's rank is read off a curve
// of the score (the player's money), bots with random names and flags fill the rows around it,
// and the board animates the climb before the continue button shows.

#include <string>
#include <vector>

#include "game/ui/LeaderboardPlayerSlot.h"
#include "game/ui/LeaderboardProgressionData.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/services/NamePool.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Text.h"

namespace tt::game {

class LeaderboardManager : public Component {
    TT_COMPONENT(LeaderboardManager)
public:
    static inline Ref<LeaderboardManager> sharedInstance;
    /// Rows built for the bots a single climb overtakes; a longer climb skips ranks in the middle
    /// of the scroll, where it goes by too fast to read.
    static constexpr int kMaxOvertakenRows = 150;

    LeaderboardProgressionData m_ProgressionData = LeaderboardProgressionData::Game();
    /// Loaded from the game's name pool file when empty.
    services::NamePool m_PseudosPool;
    Ref<LeaderboardPlayerSlot> m_PlayerSlotObject;
    float m_SlotOffset = 112.f;
    Ref<GameObject> m_LeaderboardObject;
    Ref<GameObject> ptsGainIcon;
    Ref<Transform> slotsParent;
    Ease m_BotsAnimationEasing = Ease::InOutCubic;
    Ref<Transform> initialPtsGainIconPos;
    Ref<GameObject> topXRankAchievedObj;
    Ref<Text> topXRankAchievedText;

    Ref<LeaderboardPlayerSlot> m_PlayerSlot;
    std::vector<Ref<LeaderboardPlayerSlot>> m_BotSlotList;
    Ref<GameObject> currentPlayerObj;
    float m_CoefScoreAnimated = 0.f;
    float m_ScoreShowed = 0.f;
    int m_PastScore = 0, m_NewScore = 0;
    int m_PastRank = 0, m_NewRank = 0;
    int m_LastRankShowed = 0;
    int m_LastRankCelebrated = 200000;

    void Awake() override;
    void OnDestroy() override;

    /// Animates the climb from the score before the win to the score after it, then shows the
    /// continue button.
    void ShowLeaderBoard(int pastScore, int newScore);
    /// Never below 1.
    int GetRankWithScore(int score) const;
    void CelebrateRank(int rank);
    void UpdateScoreToShow(int score, int rank);
    int GetNewRank() const { return m_NewRank; }
    int GetPastRank() const { return m_PastRank; }
    void AnimationEnd() {}

    /// One step of the score animation at the current m_CoefScoreAnimated.
    void UpdateValues();
    /// Moves the overtaken bots one place down.
    void UpdateBotRank(int newRank, int pastRank);

    void Visit(FieldVisitor& v) override;

private:
    void Create(const std::vector<std::string>& names, int botsAbove);
    void ClearLeaderboardList();
    LeaderboardPlayerSlot* MakeBot(const std::string& name, int rank, int slot);
    Routine StartAnimationOfLeaderboard();
    float AnimReceptionPoints();
    Routine AnimPtsCollect();
    void AnimatePtsTravel();
    Routine UpdateBotRankAfter(float delay);
    /// Rank of the bot row `slot` places above the player at the start of a climb.
    int BotRankAbove(int slot) const;
    int overtakenRows_ = 0;
};

}  // namespace tt::game
