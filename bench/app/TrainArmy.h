#pragma once
// The train of a shipped level grown to a given army, for the benchmarks of the army at scale.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "PlaybackWorld.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameManager.h"

namespace tt::bench {

inline double ResidentMb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

/// Loads Level2, starts the game and returns its train, or null (with `error`) when the level
/// does not load or has no train.
inline game::PlayerControllerTrain* StartTrain(PlaybackWorld& w, std::string& error) {
    if (!w.engine.scenes().LoadNow("Level2")) {
        error = "the level does not load";
        return nullptr;
    }
    for (int i = 0; i < 5; ++i) w.engine.Frame(1.f / 60.f);
    game::GameManager* gm = game::GameManager::sharedInstance.get();
    game::PlayerControllerTrain* train = game::PlayerControllerTrain::sharedInstance.get();
    if (!gm || !train) {
        error = "no game manager or train";
        return nullptr;
    }
    gm->gameState = game::GameState::InGame;
    return train;
}

/// Adds soldiers (200 a frame) until the army counts `soldiers`, then lets it settle; false
/// when it does not get there. The army is filled past the game's own cap on purpose: the
/// engine has to carry the load.
inline bool GrowArmy(PlaybackWorld& w, game::PlayerControllerTrain& train, int soldiers) {
    for (int guard = 0; train.currentArmyCount < soldiers && guard < 100000; ++guard) {
        const int missing = soldiers - train.currentArmyCount;
        for (int k = 0; k < std::min(missing, 200); ++k) train.InsertStickman(nullptr);
        w.engine.Frame(1.f / 60.f);
    }
    if (train.currentArmyCount < soldiers) return false;
    for (int i = 0; i < 30; ++i) w.engine.Frame(1.f / 60.f);
    return true;
}

/// A swipe every second, up and back down the first straight, so every soldier keeps moving.
inline void SwipeToAndFro(game::PlayerControllerTrain& train, int frame) {
    if (frame % 60 == 0)
        train.Swipe((frame / 60) % 2 == 0 ? game::MoveDirection::UP : game::MoveDirection::DOWN);
}

}  // namespace tt::bench
