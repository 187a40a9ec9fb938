/*
 * Builds the first scene, with the managers first and the splash last. RegisterBootScene only
 * stores the builder; BuildBoot runs when the scene is loaded and adds the components in an order
 * that matters, since GameData reads what earlier ones set up. The level manager gets its
 * catalogue and override before GameData joins it on the same object.
 */
#include "game/content/BootScene.h"

#include "game/flow/CanvasScaleOnly.h"
#include "game/flow/GameData.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SplashManager.h"
#include "game/meta/ABTestDebug.h"
#include "game/meta/ABTestsManager.h"
#include "game/meta/AudioManager.h"
#include "game/meta/HapticManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

namespace {

void BuildBoot(const BootOptions& options) {
    // The cohort must be drawn before GameData reads it, so the SDK starts first.
    GameObject* ab = GameObject::Create("ABTestsManager");
    ab->AddComponent<ABTestsManager>();
    // A run without installed services skips the set-up and goes on.
    if (services::Services::isInstalled()) services::Services::publisher().SetUp();
    ab->AddComponent<ABTestDebug>();

    GameObject* audio = GameObject::Create("AudioManager");
    auto* sfx = audio->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    GameObject* musicObj = GameObject::Create("Music", audio->transform());
    auto* music = musicObj->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->music = true;
    auto* am = audio->AddComponent<AudioManager>();
    am->sfxAudioSrc = sfx;
    am->bgAudioSrc = music;
    am->AssignDefaultClips();

    GameObject::Create("HapticManager")->AddComponent<HapticManager>();

    GameObject* data = GameObject::Create("GameData");
    auto* lm = data->AddComponent<LevelManager>();
    if (!options.catalogue.empty()) {
        // The result is the problems as text, empty when there are none. They are only logged and
        // the boot goes on; the check for empty also keeps size() - 1 from wrapping round.
        std::string errors = lm->LoadCatalogue(options.catalogue);
        if (!errors.empty()) Log::Info(errors.substr(0, errors.size() - 1));
    }
    lm->levelOverride = options.levelOverride;
    data->AddComponent<GameData>();

    Canvas* canvas = ui::CreateCanvas("Splash Canvas", {1080, 1920}, 0.f);
    canvas->gameObject()->AddComponent<CanvasScaleOnly>();
    // Anchors at 0 and 1 with zero offsets stretch the picture over the whole canvas, whatever its
    // shape.
    ui::CreateImage("Background", canvas->transform(), {0, 0}, {1080, 2400}, Color(0.16f, 0.5f, 0.86f))
        ->rectTransform()
        ->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui::CreateText("Title", canvas->transform(), "TROOP TRAIN", 120, {0, 250}, {1000, 160});
    ui::CreateImage("Bar Back", canvas->transform(), {0, -300}, {700, 48}, Color(0, 0, 0, 0.35f));
    Image* bar =
        ui::CreateImage("Loading Bar", canvas->transform(), {0, -300}, {700, 48}, Color(1, 0.85f, 0.2f));
    bar->SetFillAmount(0.f);
    auto* splash = GameObject::Create("SplashManager")->AddComponent<SplashManager>();
    splash->loadingBar = bar;
}

}  // namespace

void RegisterBootScene(const BootOptions& options) {
    // The options are copied into the builder because it runs later, when the caller's own may be
    // gone.
    Engine::Get().scenes().RegisterScene("Boot", [options] { BuildBoot(options); });
}

}  // namespace tt::game
