#pragma once
// Keeps the player's progress across level scenes and app starts; lives on the persistent boot
// object next to the LevelManager.

#include <memory>
#include <string>

#include "game/flow/PlayerData.h"
#include "game/flow/SaveFile.h"
#include "game/shared/GameTypes.h"
#include "platform/scene/Component.h"

namespace tt::game {

class GameData : public Component {
    TT_COMPONENT(GameData)
public:
    static inline Ref<GameData> sharedInstance;

    PlayerData playerDataInstance;
    std::string PLAYER_DATA_FILE_NAME = "/player.xr";
    std::string path;
    PlayerABGroup myGroup = PlayerABGroup::Control;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadPlayerData();
    void SavePlayerData();
    void LoadAllData() { LoadPlayerData(); }
    void SaveAllData() { SavePlayerData(); }

    static int GetCurrentLevelAttempts();
    static void IncrementLevelAttempts();
    static void ResetLevelAttempts();

    static PlayerABGroup GroupForCohort(const std::string& cohort);

    /// The file-system calls a save makes; null for the real ones (tests stop them at any step).
    static inline storage::FileOps* fileOps = nullptr;

    void Visit(FieldVisitor& v) override { v("PLAYER_DATA_FILE_NAME", PLAYER_DATA_FILE_NAME); }

private:
    std::string FullPath() const;
    std::shared_ptr<SaveFile> saveFile_;
};

}  // namespace tt::game
