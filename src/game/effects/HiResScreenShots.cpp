/*
 * Polls keys each frame and writes PNG files of the screen into the data folder from routines. The
 * routines wait for the end of the frame before they capture, so the frame is drawn by then. The
 * store shot's counter is taken from the saved prefs and so runs on between sessions, while the
 * level shot's path depends on the scene alone, so a new shot goes to the same file. A failed
 * capture is logged and the game goes on.
 */
#include "game/effects/HiResScreenShots.h"

#include <system_error>

#include "game/shared/Services.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

namespace {

// Searches depth first, an object before its children, so the first match in that order wins when
// names repeat.
GameObject* FindNamed(Transform* t, const std::string& name) {
    if (t->gameObject()->name == name) return t->gameObject();
    for (Transform* c : t->children())
        if (GameObject* found = FindNamed(c, name)) return found;
    return nullptr;
}

GameObject* FindNamed(const std::string& name) {
    for (GameObject* root : Engine::Get().RootObjects())
        if (GameObject* found = FindNamed(root->transform(), name)) return found;
    return nullptr;
}

// Without a folder service the shots go to the working directory.
std::filesystem::path DataFolder() {
    const auto& folder = Services().folder;
    return folder ? folder->Path() : std::filesystem::path(".");
}

std::string SceneName() {
    return Engine::Get().scenes().activeSceneName();
}

// A missing renderer and a failed capture end in the same warning; neither reaches the caller.
void Capture(const std::filesystem::path& file) {
    RenderSystem* renderer = RenderSystem::Current();
    std::string error;
    if (!renderer)
        error = "no screen to read (headless)";
    else if (Status st = renderer->CaptureScreenshot(file.string()); !st)
        error = st.ErrorMessage();
    if (!error.empty()) Log::Warning("screenshot " + file.string() + " failed: " + error);
}

}  // namespace

void HiResScreenShots::Awake() {
    // An instance whose claim is refused stops here, before it could be kept across scene loads.
    if (!SingleInstance<HiResScreenShots>::Claim(this, Instance)) return;
    if (!transform()->parent()) DontDestroyOnLoad(gameObject());
}

void HiResScreenShots::OnDestroy() {
    SingleInstance<HiResScreenShots>::Release(this, Instance);
}

void HiResScreenShots::Update() {
    // Any scale but 0 counts as running: from 0.05 a press gives 0, and the next gives 1, not
    // 0.05.
    if (Input::GetKeyDown(Key::Space)) Time::timeScale = Time::timeScale == 0.f ? 1.f : 0.f;
}

void HiResScreenShots::LateUpdate() {
    if (Input::GetKeyDown(Key::T)) {
        StartRoutine(*this, TakeLevelShot(), "TakeLevelShot");
        ++screenshotCount;
    }
    if (Input::GetKeyDown(Key::S)) {
        StartRoutine(*this, TakeStoreShot(), "TakeStoreShot");
        ++screenshotCount;
    }
}

std::filesystem::path HiResScreenShots::LevelShotPath(const std::filesystem::path& dataFolder,
                                                      const std::string& scene) {
    // Scene "Level3" gives Resources/Level Images/Level3_Frame.png.
    return dataFolder / "Resources" / "Level Images" / (scene + "_Frame.png");
}

// Inside the data folder (a separator after it), so the shots never land beside it.
std::filesystem::path HiResScreenShots::StoreShotPath(const std::filesystem::path& dataFolder,
                                                      const std::string& scene, int number, int width,
                                                      int height) {
    // Scene "Level3", number 5, at 1080 by 1920 gives Level3_5_1080X1920.png.
    return dataFolder / (scene + "_" + std::to_string(number) + "_" + std::to_string(width) + "X" +
                         std::to_string(height) + ".png");
}

Routine HiResScreenShots::TakeLevelShot() {
    for (const char* name : {"Canvas Tutorial", "Background"})
        if (GameObject* go = FindNamed(name)) go->SetActive(false);
    Log::Warning("starting to take screenshot LEVELS");
    co_await EndOfFrame();
    co_await EndOfFrame();
    const std::filesystem::path file = LevelShotPath(DataFolder(), SceneName());
    // With an error code the call does not throw if the folder can't be made; the capture is tried
    // either way.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    Capture(file);
    Log::Info("screenshot done");
}

Routine HiResScreenShots::TakeStoreShot() {
    auto& prefs = Services().prefs;
    // With 4 saved, the counter and the saved value both become 5. Saving comes before the
    // capture, so a failed shot uses up its number too.
    const int taken = prefs ? prefs->GetInt("Screenshot", 0) : 0;
    screenshotCount = taken + 1;
    if (prefs) prefs->SetInt("Screenshot", taken + 1);
    Log::Info("starting to take screenshot");
    co_await EndOfFrame();
    const std::filesystem::path file =
        StoreShotPath(DataFolder(), SceneName(), screenshotCount, Screen::width, Screen::height);
    Log::Info("PNG");
    Capture(file);
    Log::Info("screenshot store done");
}

}  // namespace tt::game
