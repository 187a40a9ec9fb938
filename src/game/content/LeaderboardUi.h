#pragma once
// The leaderboard of the win screen: the board, its row template and the flying gem, built in
// code under the win panel's "Leaderboard" node (made when the panel has none).

namespace tt {
class GameObject;
}

namespace tt::game {

class LeaderboardManager;

/// Builds the board under `winPanel` and returns its manager.
LeaderboardManager* BuildLeaderboardUi(GameObject& winPanel);

}  // namespace tt::game
