/*
 * Holds the player's record in memory and moves it to and from a SaveFile, while the attempt
 * counter lives apart in Prefs. Awake claims the shared instance and fixes the test group; Start
 * then loads the record and asks the LevelManager for the next level to open. Loading also repairs
 * values that are out of range or do not fit the level catalogue, and writes the repaired record
 * back.
 */
#include "game/flow/GameData.h"

#include <algorithm>

#include "game/flow/LevelManager.h"
#include "game/flow/SplashManager.h"
#include "game/meta/ABTestsManager.h"
#include "game/shared/Services.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/storage/AtomicFile.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {
constexpr const char* kAttemptsKey = "LevelAttempts";
/// Attempts count up to here and stay; the difficulty only tells the first few apart.
constexpr int kMaxLevelAttempts = 1'000'000;
}  // namespace

// Matching is exact and case-sensitive; any other cohort name lands in Control.
PlayerABGroup GameData::GroupForCohort(const std::string& cohort) {
    if (cohort == "ab_end_jump") return PlayerABGroup::ab_end_jump;
    if (cohort == "BreakableCrates") return PlayerABGroup::BreakableCrates;
    return PlayerABGroup::Control;
}

void GameData::Awake() {
    // A duplicate leaves here, before it could be made persistent.
    if (!SingleInstance<GameData>::Claim(this, sharedInstance)) return;
    DontDestroyOnLoad(gameObject());
    myGroup = GroupForCohort(ABTestsManager::QueryPlayerCohort());
}

void GameData::OnDestroy() {
    SingleInstance<GameData>::Release(this, sharedInstance);
}

void GameData::Start() {
    if (sharedInstance.get() != this) return;
    Tweens::SetCapacity(400, 400);
    Time::targetFrameRate = 60;
    // Progress has to be in memory, and fitted to the catalogue, before the next level is chosen.
    LoadPlayerData();
    LevelManager* lm = LevelManager::sharedInstance.get();
    if (!lm) return;
    auto next = lm->GetNextLevelSOS();
    if (next && SplashManager::sharedInstance) SplashManager::sharedInstance->LoadLevel(next->sceneName);
}

std::string GameData::FullPath() const {
    auto& folder = Services().folder;
    std::string base = folder ? folder->Path().string() : std::string(".");
    // Plain concatenation: the file name brings its own leading slash, so without a save folder
    // the default path is "./player.xr".
    return base + PLAYER_DATA_FILE_NAME;
}

void GameData::LoadPlayerData() {
    path = FullPath();
    if (auto& folder = Services().folder) {
        (void)folder->Ensure();
        if (int n = storage::RemoveStaleTemporaries(folder->Path()); n > 0)
            Log::Info("Removed " + std::to_string(n) + " temporary files left by an interrupted save");
    }
    saveFile_ = std::make_shared<SaveFile>(
        path, [](std::string line) { Log::Info(line); }, fileOps ? *fileOps : storage::DefaultFileOps());
    // The callback fills playerDataInstance with new data and returns a copy of its
    // PlayerSaveRecord part for the file.
    auto outcome = saveFile_->LoadOrCreate([this] {
        playerDataInstance.CreateNewData();
        return static_cast<const PlayerSaveRecord&>(playerDataInstance);
    });
    // With any other status the record in memory is left as it stands, including new data made by
    // the callback.
    if (outcome.status == SaveLoadStatus::Loaded) {
        playerDataInstance = PlayerData::FromRecord(outcome.record);
        if (playerDataInstance.ClampToRanges([](const std::string& line) { Log::Info(line); }))
            SavePlayerData();
        // Progress saved against another catalogue must still lead to a playable level.
        if (LevelManager* lm = LevelManager::sharedInstance.get()) {
            // Runs after the range clamp and saves just when the order changed, so a fitting
            // record causes no write.
            if (playerDataInstance.FitToCatalogue(static_cast<int>(lm->levels.size()),
                                                  static_cast<int>(lm->bossLevels.size()),
                                                  static_cast<int>(lm->bonusLevels.size()))) {
                Log::Info("Saved level order adjusted to the level catalogue");
                SavePlayerData();
            }
        }
    }
}

void GameData::SavePlayerData() {
    path = FullPath();
    // Covers a save made before any load, and a path that has changed since the last one.
    if (!saveFile_ || saveFile_->Path() != path)
        saveFile_ = std::make_shared<SaveFile>(
            path, [](std::string line) { Log::Info(line); }, fileOps ? *fileOps : storage::DefaultFileOps());
    if (auto& folder = Services().folder) (void)folder->Ensure();
    // The file operations can be swapped between saves, so an existing SaveFile is given the
    // current ones.
    saveFile_->UseFileOps(fileOps ? *fileOps : storage::DefaultFileOps());
    (void)saveFile_->Save(static_cast<const PlayerSaveRecord&>(playerDataInstance));
}

int GameData::GetCurrentLevelAttempts() {
    const int stored = Prefs().GetInt(kAttemptsKey, 1);
    // A stored 0 becomes 1 and is written back, so the next read finds a value in range.
    const int attempts = std::clamp(stored, 1, kMaxLevelAttempts);
    if (attempts != stored) {
        Log::Info(std::string(kAttemptsKey) + " " + std::to_string(stored) + " is out of range; using " +
                  std::to_string(attempts));
        (void)Prefs().SetInt(kAttemptsKey, attempts);
    }
    return attempts;
}

// The cap is applied before adding: at 1,000,000 the sum is 999,999 + 1, so the counter stays put.
void GameData::IncrementLevelAttempts() {
    (void)Prefs().SetInt(kAttemptsKey, std::min(GetCurrentLevelAttempts(), kMaxLevelAttempts - 1) + 1);
}

void GameData::ResetLevelAttempts() {
    (void)Prefs().SetInt(kAttemptsKey, 1);
}

}  // namespace tt::game
