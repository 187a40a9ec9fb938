#pragma once
// The simulated worldwide ranking shown on the win screen.

#include "platform/scene/Component.h"

namespace tt::game {

class LeaderboardManager : public Component {
    TT_COMPONENT(LeaderboardManager)
public:
    static inline Ref<LeaderboardManager> sharedInstance;

    void Awake() override;
    void OnDestroy() override;
    /// Animates the climb from the score before the win to the score after it.
    void ShowLeaderBoard(int pastScore, int newScore);
    int lastPastScore = 0;
    int lastNewScore = 0;
};

}  // namespace tt::game
