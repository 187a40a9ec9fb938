#pragma once
// The player's saved progress. Every operation that changes it saves before it returns.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/PlayerSaveRecord.h"
#include "game/shared/GameTypes.h"

namespace tt::game {

/// The saved record with its operations: the fields are the file's members, one set of them.
class PlayerData : public PlayerSaveRecord {
public:
    /// Saved numbers stop here instead of wrapping: the level row shows ten numbers from the
    /// current one on, and money only grows by small rewards.
    static constexpr int kMaxLevelNumber = 1'000'000'000;
    static constexpr std::size_t kMaxPlayerNameBytes = 32;

    /// While one lives, changes are saved once, when the last one ends: a win's gems and its level
    /// advance reach the file in one atomic write, never one without the other.
    class SavedTogether {
    public:
        SavedTogether();
        ~SavedTogether();
        SavedTogether(const SavedTogether&) = delete;
        SavedTogether& operator=(const SavedTogether&) = delete;
    };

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

    /// Brings numbers read from a save into their ranges (money and best score from 0, the level
    /// number from 1 to kMaxLevelNumber, the name to kMaxPlayerNameBytes); one line for each that
    /// moved, through `log`. Returns true when anything changed.
    bool ClampToRanges(const std::function<void(const std::string&)>& log);

    /// The progress as read from a file.
    static PlayerData FromRecord(const PlayerSaveRecord& r);

private:
    std::vector<int>& OrderOf(LevelType t);
    int& IndexOf(LevelType t);
    static int CatalogueSize(LevelType t);
    static void Save();
    static inline int savedTogetherDepth_ = 0;
    static inline bool savePending_ = false;
};

}  // namespace tt::game
