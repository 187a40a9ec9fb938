#pragma once
// One row of the leaderboard: rank, flag, name and (for the player) score.

#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tt::game {

class LeaderboardPlayerSlot : public Component {
    TT_COMPONENT(LeaderboardPlayerSlot)
public:
    Ref<Text> m_TextName, m_TextRank, m_TextScore;
    /// Two backgrounds: 0 behind the rank, 1 the row itself.
    std::vector<Ref<Image>> m_FondColorized;
    /// The node the row's flag is painted in.
    Ref<GameObject> m_FlagImage;
    Ref<GameObject> ptsIcon;
    int m_Rank = 0;
    bool m_IsPlayer = false;
    Color aiRankColor{0.33f, 0.4f, 0.52f};
    Color aiFondColor{0.96f, 0.97f, 0.99f};

    /// `flag` is a country code; bots show it, the player's row shows none.
    void Init(const std::string& name, int rank, int score, bool isPlayer, const std::string& flag);
    void UpdateMe(int score, int rank);
    void HighLightMe();
    /// Scales back to normal after `delay` (a routine of this row).
    void DeLightMe(float delay);
    void GotToPosition(float goalY, float duration, float delay);
    void UpdateColor();

    void Visit(FieldVisitor& v) override;

private:
    Routine DeLightRoutine(float delay);
};

/// "#1234".
std::string RankText(int rank);

}  // namespace tt::game
