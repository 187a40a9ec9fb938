#include "GameApp.h"

#include "FrameStatsLog.h"
#include "LiveReload.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "game/effects/HiResScreenShots.h"
#include "game/flow/GameManager.h"
#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShaderCache.h"
#include "platform/render/Window.h"
#include "platform/render/WindowLoop.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"

#ifndef TT_CONTENT_DIR
#define TT_CONTENT_DIR "content"
#endif

namespace tt::app {

namespace {

// Taken while the program's statics start, before main: the window's boot is counted from here.
const auto kProcessStart = std::chrono::steady_clock::now();

/// Developer keys of the window: I wins the level at once, R restarts it, F3 shows the frame
/// statistics.
void AddDeveloperKeys(Engine& engine) {
    engine.AddHook(FramePhase::Input, [] {
        // Only in play: a win from the menu would pay for a level that never started.
        using game::GameManager, game::GameState;
        if (Input::GetKeyDown(Key::I) &&
            (GameManager::IsIn(GameState::InGame) || GameManager::IsIn(GameState::Fight) ||
             GameManager::IsIn(GameState::BonusCrates)))
            GameManager::sharedInstance->InstantWin();
        if (Input::GetKeyDown(Key::R)) Engine::Get().scenes().ReloadActiveScene();
        if (RenderSystem* r = RenderSystem::Current(); r && Input::GetKeyDown(Key::F3))
            r->debugOverlayVisible = !r->debugOverlayVisible;
    });
}

}  // namespace

int RunGame(const RunOptions& opt) {
    auto folder = storage::PersistentFolder::Resolve(opt.dataDir);
    if (!folder.IsOk()) {
        std::cerr << "trooptrain: no data folder: " << folder.ErrorMessage() << "\n";
        return 1;
    }
    if (auto st = folder.Value().Ensure(); !st.IsOk()) {
        std::cerr << "trooptrain: " << st.ErrorMessage() << "\n";
        return 1;
    }
    Random::InitState(opt.seed);
    // The baked glyph atlas outlives the run: later starts read it instead of baking it again.
    Font::SetDefaultCacheFile(folder.Value().Path() / "font-atlas.cache");
    // So do the linked shader programs, where the driver can hand them out.
    ShaderCache::SetFolder(folder.Value().Path() / "shader-cache");
    game::SystemsOptions systemsOptions;
    systemsOptions.audioConfig = AudioConfig{.headless = opt.headless};
    systemsOptions.audioConfig.openDeviceAfterFirstFrame = true;
    game::GameSystems systems(systemsOptions);
    Engine& engine = systems.engine;
    auto& services = game::Services();
    services.folder = folder.Value();
    services.prefs =
        std::make_unique<storage::PreferenceStore>(folder.Value(), [](std::string l) { Log::Info(l); });
    services::StandInServices sdk(folder.Value().Path());
    if (!sdk.openStatus().IsOk()) Log::Info(sdk.openStatus().ErrorMessage());

    if (!opt.inputFile.empty()) {
        auto script = InputScript::Load(opt.inputFile);
        if (!script) {
            std::cerr << script.ErrorMessage() << "\n";
            return 2;
        }
        systems.input->PlayScript(std::move(script.Value()));
    }
    if (!opt.recordFile.empty()) {
        if (Status recording = systems.input->Record(opt.recordFile); !recording) {
            std::cerr << recording.ErrorMessage() << "\n";
            return 2;
        }
    }
    AddDeveloperKeys(engine);
    // The screenshot keys read the screen, so only the window has them.
    if (!opt.headless) GameObject::Create("HiResScreenShots")->AddComponent<game::HiResScreenShots>();

    const std::filesystem::path content = TT_CONTENT_DIR;
    systems.RegisterScenes({content / "levels" / "catalogue.toml", opt.level}, content / "levels");
    const std::string first = "Boot";

    if (opt.instantWinAt >= 0) {
        // The engine runs a copy of each hook, so the flag lives outside it; the level must have
        // started, or its start would undo the win and a second one would be paid.
        engine.AddHook(FramePhase::Input, [at = opt.instantWinAt, done = std::make_shared<bool>(false)] {
            auto* gm = game::GameManager::sharedInstance.get();
            if (*done || Time::unscaledTime < at || !gm || !gm->started()) return;
            *done = true;
            gm->InstantWin();
        });
    }

    FrameStatsLog frameStats;
    if (!opt.frameStatsFile.empty()) {
        std::string error;
        if (!frameStats.Open(opt.frameStatsFile, error)) {
            std::cerr << "trooptrain: " << error << "\n";
            return 2;
        }
    }

    int code = 0;
    if (opt.headless) {
        systems.StartRenderer();
        if (!engine.scenes().LoadNow(first)) return 1;
        // --until-end stops at a win or a loss (ten minutes of game time at most).
        const int frames = opt.frames >= 0 ? opt.frames : opt.untilEnd ? 60 * 600 : 60;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(1.f / 60.f);
            if (frameStats.isOpen())
                frameStats.Add(
                    engine.stats().renderMilliseconds,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
            if (opt.untilEnd && game::GameManager::sharedInstance) {
                auto st = game::GameManager::sharedInstance->gameState;
                if (st == game::GameState::Win || st == game::GameState::Lose) break;
            }
        }
        if (opt.untilEnd) {
            auto* gm = game::GameManager::sharedInstance.get();
            std::cout << "result: " << (gm ? game::ToString(gm->gameState) : "no level") << " after "
                      << Time::frameCount << " frames\n";
            // 0 a win, 1 a loss, 3 the time ran out or no level could be loaded.
            const auto st = gm ? gm->gameState : game::GameState::MainMenu;
            code = !gm ? 3 : st == game::GameState::Win ? 0 : st == game::GameState::Lose ? 1 : 3;
        }
        if (opt.dumpScene) engine.DumpScene(std::cout);
        if (opt.physicsStats && PhysicsWorld::Current())
            std::cout << PhysicsWorld::Current()->StatsLine() << "\n";
        if (opt.navStats && systems.nav) std::cout << systems.nav->StatsLine() << "\n";
    } else {
        WindowDesc desc;
        desc.width = opt.windowWidth;
        desc.height = opt.windowHeight;
        desc.vsync = !opt.uncapped;
        if (opt.uncapped) {
            // Scripted runs on a software renderer: the picture matters less than the pace.
            RenderSettings::antiAliasing = 0;
            RenderSettings::shadowMapSize = 512;
        }
        auto opened = Window::Open(desc);
        if (!opened) {
            std::cerr << "trooptrain: cannot open the window: " << opened.ErrorMessage() << "\n";
            return 1;
        }
        std::unique_ptr<Window> window = std::move(opened.Value());
        window->onInput = [](const InputEvent& e) { Input::Push(e); };
        RenderSystem& renderer = systems.StartRenderer(std::move(window));
        // A designer edits the level while it runs: a saved file reloads it.
        const auto liveReload = std::make_shared<LiveReload>(content / "levels");
        LiveReload::Install(engine, liveReload);
        if (!engine.scenes().LoadNow(first)) return 1;
        WindowLoopOptions loop;
        loop.maxFrames = opt.frames;
        loop.screenshotPath = opt.screenshotFile;
        loop.screenshotAt = opt.screenshotAt;
        loop.resizeAt = opt.resizeAt;
        loop.resizeWidth = opt.resizeWidth;
        loop.resizeHeight = opt.resizeHeight;
        if (!opt.screenshotFile.empty() || opt.uncapped) loop.fixedDeltaTime = 1.f / 60.f;
        loop.uncapped = opt.uncapped;
        double firstFrameMs = -1;
        if (frameStats.isOpen())
            loop.onFrame = [&frameStats, &firstFrameMs](double renderMs, double totalMs) {
                if (firstFrameMs < 0)
                    firstFrameMs = std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - kProcessStart)
                                       .count();
                frameStats.Add(renderMs, totalMs);
            };
        code = RunWindowLoop(engine, *systems.window, renderer, loop);
        if (firstFrameMs >= 0)
            std::cout << "first frame: shown " << static_cast<long>(firstFrameMs + 0.5)
                      << " ms after start\n";
        if (opt.dumpScene) engine.DumpScene(std::cout);
    }
    if (frameStats.isOpen()) std::cout << frameStats.Summary() << "\n";
    engine.DestroySceneObjects();
    services.prefs.reset();
    services.folder.reset();
    return code;
}

}  // namespace tt::app
