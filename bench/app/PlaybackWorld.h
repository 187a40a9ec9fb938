#pragma once
// The program's headless world for benchmarks: the composition root of the program, a fresh data
// folder, the level scenes of content/levels, fixed 1/60 s frames; headless unless given a window.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace tt::bench {

inline const std::filesystem::path kSource = TT_SOURCE_DIR;

struct PlaybackWorld {
    std::filesystem::path dir;
    game::GameSystems systems;
    Engine& engine = systems.engine;
    std::unique_ptr<services::StandInServices> sdk;
    std::unique_ptr<InputSystem>& input = systems.input;

    /// With a window, the renderer draws into it (the GL backend); without one, the null backend.
    explicit PlaybackWorld(const std::string& level, std::unique_ptr<Window> window = nullptr)
        : dir(std::filesystem::temp_directory_path() /
              ("tt-playback-" + level + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Random::InitState(1);
        auto& services = game::Services();
        services.folder = storage::PersistentFolder(dir);
        services.prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(dir));
        sdk = std::make_unique<services::StandInServices>(dir);
        systems.StartRenderer(std::move(window));
        const auto levels = kSource / "content" / "levels";
        systems.RegisterScenes({levels / "catalogue.toml", ""}, levels);
    }
    ~PlaybackWorld() {
        engine.DestroySceneObjects();
        game::Services().prefs.reset();
        game::Services().folder.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace tt::bench
