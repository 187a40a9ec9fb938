/*
 * Builds the engine's systems according to a set of switches and takes them down again. A system
 * that is switched off leaves its pointer null, while routines and tweens are installed without
 * any member here. The constructor's order matters, since later systems build on earlier ones; the
 * renderer comes afterwards through StartRenderer, once the caller has a window or wants none.
 */
#include "game/root/GameSystems.h"

#include "game/content/LevelScenes.h"
#include "game/shared/GameLayers.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"

namespace tt::game {

// Starts from the defaults, where everything is on, so input, routines and physics stay on.
SystemsOptions SystemsOptions::Army() {
    SystemsOptions o;
    o.ui = o.tweens = o.nav = o.audio = false;
    return o;
}

SystemsOptions SystemsOptions::None() {
    SystemsOptions o = Army();
    o.input = o.routines = o.physics = false;
    return o;
}

GameSystems::GameSystems(const SystemsOptions& options) {
    GameLayers::Define();
    if (options.input) input = std::make_unique<InputSystem>(engine);
    if (options.ui) {
        // After input, so the UI's Input hook sees this frame's pointer.
        ui = std::make_unique<UiSystem>(engine);
        ui->SetPointerSource([] {
            PointerState s;
            s.position = Input::mousePosition();
            s.down = Input::GetMouseButtonDown(0);
            s.held = Input::GetMouseButton(0);
            s.up = Input::GetMouseButtonUp(0);
            return s;
        });
    }
    if (options.routines) RoutineSystem::Install();
    if (options.tweens) Tweens::Install();
    if (options.physics) physics = &PhysicsWorld::Install(engine, options.physicsSettings);
    if (options.nav) nav = NavSystem::Install(engine, options.navConfig);
    if (options.audio) {
        audio = std::make_unique<AudioSystem>(options.audioConfig);
        audio->Attach(engine);
    }
}

// Scene objects go first because their teardown may still use the systems. The engine is a plain
// member declared before the others, so it outlives all these resets; resetting a system that was
// never built does nothing.
GameSystems::~GameSystems() {
    engine.DestroySceneObjects();
    renderer.reset();
    window.reset();
    audio.reset();
    nav.reset();
    ui.reset();
    input.reset();
}

RenderSystem& GameSystems::StartRenderer(std::unique_ptr<Window> w) {
    window = std::move(w);
    // Without a window to give the screen a size, the design size is set before the renderer is
    // built.
    if (!window) {
        Screen::width = Screen::kDesignWidth;
        Screen::height = Screen::kDesignHeight;
    }
    // The renderer gets a bare pointer to the window this object owns, so the window has to
    // outlive it.
    renderer = std::make_unique<RenderSystem>(engine, window.get());
    return *renderer;
}

void GameSystems::RegisterScenes(const BootOptions& boot, const std::filesystem::path& levels) {
    RegisterBootScene(boot);
    RegisterLevelScenes(levels);
}

}  // namespace tt::game
