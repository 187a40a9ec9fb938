/*
 * Builds a playable game around a temporary folder, for tests that load a scene and step it with
 * Frames. The constructor seeds the random stream, points the global services at the folder, then
 * starts the renderer and registers the scenes. Since those services are global, the destructor
 * has to clear them again before another world is made.
 */
#pragma once
// The game as the program runs it headless, in-process: the program's systems and scenes, a fresh
// data folder, and fixed 1/60 s frames.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempFolder.h"

namespace tt::scenarios {

inline std::filesystem::path LevelsFolder() {
    return std::filesystem::path(TT_SOURCE_DIR) / "content" / "levels";
}

inline std::filesystem::path FreshDir(const std::string& tag) {
    return test::FreshDir("tt-scenario", tag);
}

class ScenarioWorld {
public:
    explicit ScenarioWorld(const std::string& tag, uint64_t seed = 1,
                           const std::filesystem::path& levels = LevelsFolder())
        : dir(FreshDir(tag)) {
        Random::InitState(seed);
        auto& services = game::Services();
        services.folder = storage::PersistentFolder(dir);
        services.prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(dir));
        sdk = std::make_unique<services::StandInServices>(dir);
        systems.StartRenderer();
        systems.RegisterScenes({levels / "catalogue.toml", ""}, levels);
    }
    ~ScenarioWorld() {
        // Scene objects go first, while the preferences and the folder still exist for any
        // teardown that reads them.
        engine.DestroySceneObjects();
        game::Services().prefs.reset();
        game::Services().folder.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }

    std::filesystem::path dir;
    game::GameSystems systems;
    Engine& engine = systems.engine;
    std::unique_ptr<services::StandInServices> sdk;
    // A reference to the pointer itself, so it follows whatever systems holds later; systems must
    // stay declared above the references.
    std::unique_ptr<InputSystem>& input = systems.input;
    std::unique_ptr<NavSystem>& nav = systems.nav;
};

}  // namespace tt::scenarios
