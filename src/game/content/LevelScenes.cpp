#include "game/content/LevelScenes.h"

#include "game/content/GearTemplates.h"
#include "game/content/LeaderboardUi.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/content/LevelUi.h"
#include "game/flow/CameraDepthEnabler.h"
#include "game/flow/CameraScale.h"
#include "game/flow/CanvasScaleOnly.h"
#include "game/flow/CustomVcamFollow.h"
#include "game/flow/GameManager.h"
#include "game/meta/ThemeManager.h"
#include "game/ui/UIManager.h"
#include "game/units/BossManager.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRecomposer.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

#include <memory>

namespace tt::game {

void BuildLevelCommon() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60.f;
    camera->backgroundColor = Color(0.45f, 0.75f, 0.95f);
    cam->transform()->SetPosition({0, 9, -8});
    cam->transform()->SetEulerAngles({40, 0, 0});
    cam->AddComponent<CameraBrain>()->defaultBlend = 1.f;

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Soft;
    // Bright and warm: the sand must read as sand on a phone in daylight.
    light->intensity = 0.95f;
    light->color = Color(1.f, 0.97f, 0.9f);
    RenderSettings::ambientLight = Color(0.55f, 0.57f, 0.62f, 1.f);
    sun->transform()->SetEulerAngles({50, -30, 0});

    GameObject::Create("Player Troops Parent")->SetTag("Player Troops Parent");
    GameObject::Create("Boss Troops Parent")->SetTag("Boss Troops Parent");
    GameObject::Create("ThemeManager")->AddComponent<ThemeManager>();
    BuildGearShop(cam->transform());
    GameObject::Create("BossManager")->AddComponent<BossManager>();
    if (UIManager* uim = BuildLevelUi(); uim && uim->win) BuildLeaderboardUi(*uim->win);
    auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->cameraBrain = cam;
    // The virtual cameras of the level; the game manager switches them by object.
    auto vcam = [](const char* name, Vec3 pos, Vec3 euler, float fov) {
        GameObject* go = GameObject::Create(name);
        auto* v = go->AddComponent<VirtualCamera>();
        v->fieldOfView = fov;
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        go->SetActive(false);
        return go;
    };
    gm->playerCamera = vcam("Player Camera", {0, 9, -8}, {40, 0, 0}, 60);
    gm->fightCamera = vcam("Fight Camera", {0, 14, -10}, {48, 0, 0}, 65);
    gm->winCamera = vcam("Win Camera", {0, 8, -6}, {35, 0, 0}, 55);
    gm->wallCamera = vcam("Wall Camera", {0, 8, -7}, {38, 0, 0}, 60);
    gm->bonusCratesCamera = vcam("Bonus Crates Camera", {0, 10, -9}, {35, 0, 0}, 60);
    gm->castleRaidCamera = vcam("Castle Raid Camera", {0, 12, -10}, {35, 0, 0}, 60);
    BuildCameraRig(*gm);
}

void BuildCameraRig(GameManager& gm) {
    GameObject* main = gm.cameraBrain.get();
    if (!main) return;
    // The player camera trails the train loosely: its recomposer is driven by the follow controller,
    // which lives on an object of its own so that switching cameras never ends its routine.
    if (GameObject* player = gm.playerCamera.get()) {
        auto* follow = GameObject::Create("Player Camera Follow")->AddComponent<CustomVcamFollow>();
        follow->myVcam = player->GetComponent<VirtualCamera>();
        follow->myRecomposer = player->AddComponent<CameraRecomposer>();
        gm.myVCamFollow = follow;
    }
    // Every scene is framed for 9:16: the virtual cameras' fields of view follow the screen's shape.
    auto* scale = main->AddComponent<CameraScale>();
    scale->isHasVirtualCam = true;
    scale->isAdjustFovOnly = true;
    scale->isTargetPortrait = true;
    for (const Ref<GameObject>& cam : {gm.winCamera, gm.wallCamera, gm.fightCamera, gm.bonusCratesCamera,
                                       gm.castleRaidCamera, gm.playerCamera})
        if (cam)
            if (auto* v = cam->GetComponent<VirtualCamera>()) scale->myVirtualCamera.emplace_back(v);
    main->AddComponent<CameraDepthEnabler>();
}

SceneManager::Builder LevelSceneBuilder(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return {};
    // Checked in full before the current scene goes: a bad file leaves the player where they are.
    auto read = std::make_shared<LevelRead>(ReadLevelFile(file));
    if (!read->ok()) {
        std::string text = read->Format(file.string());
        text.pop_back();
        Log::Info(text);
        Log::Info("Level file " + file.string() + " has problems; the scene is not loaded");
        // A bad file leaves the player where they are. From the boot scene there is nowhere to
        // be: a scene that shows the problems takes the level's place (no game manager, so
        // nothing plays and nothing is saved), and the splash never waits on it forever.
        if (Engine::Get().scenes().activeSceneName() != "Boot") return {};
        return [name = file.stem().string(), text] { BuildLevelProblems(name, text); };
    }
    return [read] { BuildLevel(read->desc); };
}

std::vector<std::string> ProblemLines(const std::string& problems, size_t maxLines) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < problems.size() && lines.size() < maxLines;) {
        size_t end = problems.find('\n', at);
        if (end == std::string::npos) end = problems.size();
        std::string line = problems.substr(at, end - at);
        if (const size_t colon = line.find(".toml:"); colon != std::string::npos)
            line = "line " + line.substr(colon + 6);
        if (line.size() > 70) line = line.substr(0, 67) + "...";
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

void BuildLevelProblems(const std::string& level, const std::string& problems) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color(0.12f, 0.12f, 0.16f);
    Canvas* canvas = ui::CreateCanvas("Problems Canvas", {1080, 1920}, 0.f, 10);
    canvas->gameObject()->AddComponent<CanvasScaleOnly>();
    Transform* root = canvas->transform();
    ui::CreateText("Title", root, "Level " + level + " cannot be loaded", 54, {0, 800}, {1000, 100},
                   Color(1.f, 0.8f, 0.2f));
    const std::vector<std::string> lines = ProblemLines(problems, 24);
    for (size_t i = 0; i < lines.size(); ++i)
        ui::CreateText("Problem " + std::to_string(i + 1), root, lines[i], 28,
                       {0, 680.f - 56.f * static_cast<float>(i)}, {1040, 56}, Color::White());
}

void RegisterLevelScenes(const std::filesystem::path& levelsFolder) {
    Engine::Get().scenes().SetProvider([levelsFolder](const std::string& name) -> SceneManager::Builder {
        return LevelSceneBuilder(levelsFolder / (name + ".toml"));
    });
}

}  // namespace tt::game
