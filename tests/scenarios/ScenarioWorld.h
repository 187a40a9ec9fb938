#pragma once
// The game as the program runs it headless, in-process: every system installed in the program's
// order, a fresh data folder, the level scenes of content/levels, and fixed 1/60 s frames.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/content/LevelScenes.h"
#include "game/shared/Services.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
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

namespace tt::scenarios {

inline std::filesystem::path LevelsFolder() {
    return std::filesystem::path(TT_SOURCE_DIR) / "content" / "levels";
}

inline std::filesystem::path FreshDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("tt-scenario-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class ScenarioWorld {
public:
    explicit ScenarioWorld(const std::string& tag, uint64_t seed = 1) : dir(FreshDir(tag)) {
        Random::InitState(seed);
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
        game::RegisterLevelScenes(LevelsFolder());
    }
    ~ScenarioWorld() {
        engine.DestroySceneObjects();
        game::Services().prefs.reset();
        game::Services().folder.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }

    std::filesystem::path dir;
    Engine engine;
    std::unique_ptr<services::StandInServices> sdk;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<NavSystem> nav;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<RenderSystem> renderer;
};

}  // namespace tt::scenarios
