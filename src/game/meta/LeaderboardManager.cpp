#include "game/meta/LeaderboardManager.h"

#include "game/meta/UIManager.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void LeaderboardManager::Awake() {
    SingleInstance<LeaderboardManager>::Claim(this, sharedInstance);
}

void LeaderboardManager::OnDestroy() {
    SingleInstance<LeaderboardManager>::Release(this, sharedInstance);
}

void LeaderboardManager::ShowLeaderBoard(int pastScore, int newScore) {
    lastPastScore = pastScore;
    lastNewScore = newScore;
    // Without the ranking rows the screen goes straight to its continue button.
    if (UIManager::sharedInstance) UIManager::sharedInstance->ShowContinueBtn();
}

}  // namespace tt::game
