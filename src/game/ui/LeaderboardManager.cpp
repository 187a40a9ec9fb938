#include "game/ui/LeaderboardManager.h"

#include "game/flow/GameManager.h"
#include "game/ui/UIManager.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void LeaderboardManager::Awake() {
    if (!SingleInstance<LeaderboardManager>::Claim(this, sharedInstance)) return;
    const Ref<LeaderboardManager> self(this);
    GameManager::leaderboardDue.Subscribe(
        [self](int pastScore, int newScore) {
            if (LeaderboardManager* l = self.get()) l->ShowLeaderBoard(pastScore, newScore);
        },
        id().Packed());
}

void LeaderboardManager::OnDestroy() {
    GameManager::leaderboardDue.UnsubscribeOwner(id().Packed());
    SingleInstance<LeaderboardManager>::Release(this, sharedInstance);
}

void LeaderboardManager::ShowLeaderBoard(int pastScore, int newScore) {
    lastPastScore = pastScore;
    lastNewScore = newScore;
    // Without the ranking rows the screen goes straight to its continue button.
    if (UIManager::sharedInstance) UIManager::sharedInstance->ShowContinueBtn();
}

}  // namespace tt::game
