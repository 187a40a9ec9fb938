#pragma once
// The one place that builds the engine and its systems, in frame order: input, UI, routines,
// tweens, physics, navigation, audio, then the renderer; the game's scenes (the boot scene and
// every level file) are registered with it. It tears them down in reverse: scene objects first,
// while every system still runs, then the renderer and its window, audio, navigation, UI, input,
// and last the engine with its persistent objects. The program and every test world build one,
// choosing the systems they need.

#include <filesystem>
#include <memory>

#include "game/content/BootScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"

namespace tt {
class InputSystem;
class UiSystem;
class RenderSystem;
}  // namespace tt

namespace tt::game {

struct SystemsOptions {
    bool input = true;
    /// UI layout and pointer events, fed from the input's primary pointer.
    bool ui = true;
    bool routines = true;
    bool tweens = true;
    bool physics = true;
    bool nav = true;
    bool audio = true;
    PhysicsSettings physicsSettings;
    NavSystemConfig navConfig;
    AudioConfig audioConfig{.headless = true};

    /// Only the systems an army or element test drives: physics, routines and input.
    static SystemsOptions Army();
    /// The engine alone: no system hooks into the frame.
    static SystemsOptions None();
};

class GameSystems {
public:
    explicit GameSystems(const SystemsOptions& options = {});
    ~GameSystems();
    GameSystems(const GameSystems&) = delete;
    GameSystems& operator=(const GameSystems&) = delete;

    /// The renderer, last in the frame: the window's GL backend, or the null backend (headless,
    /// design-sized screen) without a window. Started once the scenes may draw.
    RenderSystem& StartRenderer(std::unique_ptr<Window> window = nullptr);
    /// The "Boot" scene and one scene per level file of `levels`.
    void RegisterScenes(const BootOptions& boot, const std::filesystem::path& levels);

    Engine engine;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<UiSystem> ui;
    PhysicsWorld* physics = nullptr;
    std::unique_ptr<NavSystem> nav;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> renderer;
};

}  // namespace tt::game
