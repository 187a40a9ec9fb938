/*
 * Holds the list of themes and the index of the current one, and supplies that theme's materials
 * to the level's renderers. Awake loads the list, restores the stored index and copies the
 * materials; Start then sets the camera background, fog and ambient light. The themes come from a
 * file, or from a built-in set if that file has problems, and are shared between scenes through
 * shared pointers.
 */
#include "game/meta/ThemeManager.h"

#include "game/meta/ThemeFile.h"
#include "game/shared/Services.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void ThemeManager::Awake() {
    if (!SingleInstance<ThemeManager>::Claim(this, sharedInstance)) return;
    // Themes set beforehand take precedence. The copy duplicates only the pointers, so managers in
    // later scenes use the same theme objects.
    if (availableSOS.empty()) availableSOS = GameThemes();
    currentThemeIndex = GetThemeIndex();
    // The stored index may come from a longer list: 5 with four themes falls back to 0.
    if (currentThemeIndex < 0 || currentThemeIndex >= static_cast<int>(availableSOS.size()))
        currentThemeIndex = 0;
    ApplyTheme();
}

void ThemeManager::Start() {
    ApplySkyAndFog();
}

void ThemeManager::OnDestroy() {
    SingleInstance<ThemeManager>::Release(this, sharedInstance);
}

int ThemeManager::GetThemeIndex() const {
    return Prefs().GetInt(THEME_KEY, 0);
}

const ThemeSOS* ThemeManager::CurrentTheme() const {
    // Null means that the index has no theme, which callers use as their range check.
    if (currentThemeIndex < 0 || currentThemeIndex >= static_cast<int>(availableSOS.size())) return nullptr;
    return availableSOS[static_cast<size_t>(currentThemeIndex)].get();
}

void ThemeManager::ApplyTheme() {
    // A designer's index past the list (a level table, an edited preference) shows the first look.
    if (!CurrentTheme()) currentThemeIndex = 0;
    const ThemeSOS* t = CurrentTheme();
    // Still null after the reset when the list is empty; the materials then stay as they were.
    if (!t) return;
    wallsMaterial = t->wallsMaterial;
    groundMaterial = t->groundMaterial;
    waterMaterial = t->waterMaterial;
    sceneryMaterials = t->sceneryMaterials;
}

MaterialPtr ThemeManager::GetSceneryMaterial(sceneryTint tint) const {
    const auto i = static_cast<size_t>(tint);
    // The tint doubles as an index, so sceneryMaterials must follow the enum's order. A theme with
    // fewer materials yields null, and ThemeApplier then changes nothing.
    return i < sceneryMaterials.size() ? sceneryMaterials[i] : nullptr;
}

void ThemeManager::IncrementThemeIndex() {
    if (availableSOS.empty()) return;
    // Wraps at the end: with four themes, index 3 goes to 4 and then to 0. Only the index moves
    // and is stored; the copied materials stay the same until ApplyTheme runs.
    currentThemeIndex += 1;
    if (currentThemeIndex >= static_cast<int>(availableSOS.size())) currentThemeIndex = 0;
    (void)Prefs().SetInt(THEME_KEY, currentThemeIndex);
}

void ThemeManager::ApplySkyAndFog() const {
    const ThemeSOS* t = CurrentTheme();
    if (!t) return;
    // A missing camera skips only the background colour; the fog and light settings below are
    // global and are still written.
    if (GameObject* cam = FindWithTag("MainCamera"))
        if (auto* camera = cam->GetComponent<Camera>()) camera->backgroundColor = t->skyColor;
    RenderSettings::fog = true;
    RenderSettings::fogColor = t->fogColor;
    RenderSettings::fogStartDistance = t->fogStartDistance;
    RenderSettings::fogEndDistance = t->fogEndDistance;
    RenderSettings::ambientLight = t->ambientLight;
}

const std::vector<std::shared_ptr<ThemeSOS>>& ThemeManager::GameThemes() {
    // Read once a run: every level scene shares the materials.
    static const std::vector<std::shared_ptr<ThemeSOS>> themes = [] {
        ThemeRead read = ReadThemeFile(DefaultThemeFile());
        if (read.ok()) return read.themes;
        std::string text = read.problems;
        // Not ok means the text is not empty, so there is a character to remove: the line break
        // after the last problem.
        text.pop_back();
        Log::Info(text);
        Log::Info("The themes file has problems; the built-in themes are used");
        return DefaultThemes();
    }();
    return themes;
}

// The values are positional and must keep the order in which ThemeLook takes them. A change to the
// themes file has to be repeated here for the two sets to stay equal.
std::vector<std::shared_ptr<ThemeSOS>> ThemeManager::DefaultThemes() {
    // The same looks as content/themes.toml, for a game whose file cannot be read.
    const ThemeLook looks[] = {
        {"Sand",
         {0.85f, 0.45f, 0.25f},
         {0.93f, 0.84f, 0.62f},
         {0.2f, 0.62f, 0.88f},
         {0.62f, 0.85f, 0.98f},
         {0.56f, 0.57f, 0.6f},
         22.f,
         70.f,
         {0.36f, 0.7f, 0.3f},
         {0.6f, 0.43f, 0.27f},
         {0.82f, 0.7f, 0.55f},
         {0.96f, 0.88f, 0.66f}},
        {"Meadow",
         {0.58f, 0.4f, 0.28f},
         {0.58f, 0.8f, 0.4f},
         {0.18f, 0.52f, 0.82f},
         {0.66f, 0.84f, 0.96f},
         {0.55f, 0.58f, 0.6f},
         22.f,
         70.f,
         {0.2f, 0.55f, 0.22f},
         {0.45f, 0.32f, 0.2f},
         {0.6f, 0.62f, 0.64f},
         {0.45f, 0.7f, 0.33f}},
        {"Autumn",
         {0.55f, 0.3f, 0.32f},
         {0.86f, 0.66f, 0.42f},
         {0.2f, 0.52f, 0.72f},
         {0.98f, 0.8f, 0.62f},
         {0.6f, 0.55f, 0.52f},
         22.f,
         70.f,
         {0.93f, 0.45f, 0.15f},
         {0.38f, 0.25f, 0.18f},
         {0.55f, 0.5f, 0.47f},
         {0.8f, 0.6f, 0.36f}},
        {"Snow",
         {0.42f, 0.56f, 0.78f},
         {0.92f, 0.95f, 0.98f},
         {0.28f, 0.48f, 0.72f},
         {0.8f, 0.88f, 0.96f},
         {0.6f, 0.63f, 0.7f},
         22.f,
         70.f,
         {0.16f, 0.4f, 0.32f},
         {0.35f, 0.27f, 0.22f},
         {0.7f, 0.74f, 0.8f},
         {0.97f, 0.98f, 1.f}},
    };
    std::vector<std::shared_ptr<ThemeSOS>> themes;
    // Uses the same conversion as the file reader, so both sources yield themes built alike, but
    // without the reader's checks.
    for (const ThemeLook& l : looks) themes.push_back(ThemeSOS::FromLook(l));
    return themes;
}

}  // namespace tt::game
