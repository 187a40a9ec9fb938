#pragma once
// Developer screenshots from the running game: space pauses and resumes, "t" writes the level's
// picture for the level list, "s" a numbered store picture at the window's size.

#include <filesystem>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tt::game {

class HiResScreenShots : public Component {
    TT_COMPONENT(HiResScreenShots)
public:
    static inline Ref<HiResScreenShots> Instance;

    int screenshotCount = 1;
    bool isPauseGame = false;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override {
        v("screenshotCount", screenshotCount);
        v("isPauseGame", isPauseGame);
    }

    /// Where the shots go: the level shot's file, and the store shot's for a given number.
    static std::filesystem::path LevelShotPath(const std::filesystem::path& dataFolder,
                                               const std::string& scene);
    static std::filesystem::path StoreShotPath(const std::filesystem::path& dataFolder,
                                               const std::string& scene, int number, int width, int height);

    Routine TakeLevelShot();
    Routine TakeStoreShot();
};

}  // namespace tt::game
