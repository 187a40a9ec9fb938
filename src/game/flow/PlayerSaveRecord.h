#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tt::game {

/// The saved progress, member for member as it is stored in the save file (same names, same order).
/// PlayerData adds the operations on it.
struct PlayerSaveRecord {
    std::int32_t money = 0;
    std::int32_t fakeLevelNumber = 0;
    std::int32_t realLevelIndex = 0;
    std::int32_t realBossLevelIndex = 0;
    std::int32_t realBonusLevelIndex = 0;
    std::int32_t bestScore = 0;
    std::int32_t resetLevelIndex = 0;
    std::vector<std::int32_t> levelsOrder;
    std::vector<std::int32_t> bossLevelsOrder;
    std::vector<std::int32_t> bonusLevelsOrder;
    std::optional<std::string> playerName;
    std::int32_t tempNumber = 0;

    bool operator==(const PlayerSaveRecord&) const = default;
};

}  // namespace tt::game
