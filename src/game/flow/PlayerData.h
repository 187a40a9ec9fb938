#pragma once
// The player's saved progress. Every operation that changes it saves before it returns.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/shared/GameTypes.h"
#include "platform/storage/PlayerSaveRecord.h"

namespace tt::game {

class PlayerData {
public:
    int money = 0;
    int fakeLevelNumber = 0;
    int realLevelIndex = 0;
    int realBossLevelIndex = 0;
    int realBonusLevelIndex = 0;
    int bestScore = 0;
    int resetLevelIndex = 0;
    std::vector<int> levelsOrder;
    std::vector<int> bossLevelsOrder;
    std::vector<int> bonusLevelsOrder;
    std::optional<std::string> playerName;

    /// New-player values; the order lengths come from the catalogue.
    void CreateNewData();
    /// Catalogue index of the next level of `type`; grows the saved order first when the
    /// catalogue has grown.
    int GetCurrentLevel(LevelType type);
    void UpdateLevelOrdersMaintainingShuffle(LevelType levelType);
    void ShuffleLevelsOrder();
    void AdvanceLevel(LevelType levelType);
    void AddCoin(int amount);
    void SaveName(const std::string& newName);
    void SetBestScore(int best);
    int GetBestScore() const { return bestScore; }
    void BackLevel();

    /// Fits orders and indices saved against a bigger or different catalogue to the current one:
    /// too long orders are cut, entries past the catalogue are replaced by the missing indices so
    /// each order stays a permutation, and an index past its order starts over at 0.
    /// Returns true when anything changed.
    bool FitToCatalogue(int normalCount, int bossCount, int bonusCount);

    storage::PlayerSaveRecord ToRecord() const;
    static PlayerData FromRecord(const storage::PlayerSaveRecord& r);

private:
    int tempNumber = 0;
    std::vector<int>& OrderOf(LevelType t);
    int& IndexOf(LevelType t);
    static int CatalogueSize(LevelType t);
    static void Save();
};

}  // namespace tt::game
