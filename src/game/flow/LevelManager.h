#pragma once
// The catalogue of level scenes in three lists, and the choice of the next level.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/LevelSOS.h"
#include "game/shared/GameTypes.h"
#include "platform/scene/Component.h"

namespace tt::game {

class LevelManager : public Component {
    TT_COMPONENT(LevelManager)
public:
    using LevelList = std::vector<std::shared_ptr<LevelSOS>>;  // null = an empty entry

    static inline Ref<LevelManager> sharedInstance;

    LevelList levels;
    LevelList bonusLevels;
    LevelList bossLevels;
    std::shared_ptr<LevelSOS> loadedLevel;
    /// Developer option (--level): every "next level" is this scene instead of the catalogue's.
    std::string levelOverride;

    void Awake() override;
    void OnDestroy() override;

    LevelType GetNextLevelType() const;
    static LevelType LevelTypeFor(int levelNumber);
    /// The asset of the next level; null when the normal list is empty.
    std::shared_ptr<LevelSOS> GetNextLevelSOS();
    /// Loads the next level's scene at once.
    void LoadLevel();
    /// The list of one type.
    const LevelList& ListOf(LevelType t) const;

    /// Developer commands.
    void RemoveBossLevelsFromList();
    void InsertNull();
    void SetIndexToInsertAtme(int index) { indexToInsertAtme = index; }

    /// Reads the catalogue file (see content/README.md). Returns "" or every problem as
    /// "file:line: message" lines; on error the lists stay as they were.
    std::string LoadCatalogue(const std::filesystem::path& file);

private:
    int indexToInsertAtme = 32;
};

}  // namespace tt::game
