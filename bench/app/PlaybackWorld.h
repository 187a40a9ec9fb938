#pragma once
// The program's headless world for benchmarks: every system in the program's order, a fresh data
// folder, the level scenes of content/levels, fixed 1/60 s frames.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/content/LevelScenes.h"
#include "game/flow/GameManager.h"
#include "game/shared/Services.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace tt::bench {

inline const std::filesystem::path kSource = TT_SOURCE_DIR;

struct PlaybackWorld {
    std::filesystem::path dir;
    Engine engine;
    std::unique_ptr<services::StandInServices> sdk;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<NavSystem> nav;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<RenderSystem> renderer;

    explicit PlaybackWorld(const std::string& level)
        : dir(std::filesystem::temp_directory_path() /
              ("tt-playback-" + level + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Random::InitState(1);
        auto& services = game::Services();
        services.folder = storage::PersistentFolder(dir);
        services.prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(dir));
        sdk = std::make_unique<services::StandInServices>(dir);
        input = std::make_unique<InputSystem>(engine);
        ui = std::make_unique<UiSystem>(engine);
        ui->SetPointerSource([] {
            PointerState s;
            s.position = Input::mousePosition();
            s.down = Input::GetMouseButtonDown(0);
            s.held = Input::GetMouseButton(0);
            s.up = Input::GetMouseButtonUp(0);
            return s;
        });
        RoutineSystem::Install();
        PhysicsWorld::Install(engine);
        nav = NavSystem::Install(engine);
        audio = std::make_unique<AudioSystem>(AudioConfig{.headless = true});
        audio->Attach(engine);
        Screen::width = Screen::kDesignWidth;
        Screen::height = Screen::kDesignHeight;
        renderer = std::make_unique<RenderSystem>(engine, nullptr);
        game::RegisterLevelScenes(kSource / "content" / "levels");
    }
    ~PlaybackWorld() {
        engine.DestroySceneObjects();
        game::Services().prefs.reset();
        game::Services().folder.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace tt::bench
