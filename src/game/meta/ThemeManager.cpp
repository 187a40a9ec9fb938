#include "game/meta/ThemeManager.h"

#include "game/shared/Services.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void ThemeManager::Awake() {
    if (!SingleInstance<ThemeManager>::Claim(this, sharedInstance)) return;
    if (availableSOS.empty()) availableSOS = DefaultThemes();
    currentThemeIndex = GetThemeIndex();
    if (currentThemeIndex < 0 || currentThemeIndex >= static_cast<int>(availableSOS.size()))
        currentThemeIndex = 0;
    ApplyTheme();
}

void ThemeManager::OnDestroy() {
    SingleInstance<ThemeManager>::Release(this, sharedInstance);
}

int ThemeManager::GetThemeIndex() const {
    return Prefs().GetInt(THEME_KEY, 0);
}

void ThemeManager::ApplyTheme() {
    if (availableSOS.empty()) return;
    const auto& t = availableSOS[static_cast<size_t>(currentThemeIndex)];
    if (!t) return;
    wallsMaterial = t->wallsMaterial;
    groundMaterial = t->groundMaterial;
    waterMaterial = t->waterMaterial;
}

void ThemeManager::IncrementThemeIndex() {
    currentThemeIndex += 1;
    if (currentThemeIndex >= static_cast<int>(availableSOS.size())) currentThemeIndex = 0;
    (void)Prefs().SetInt(THEME_KEY, currentThemeIndex);
}

std::vector<std::shared_ptr<ThemeSOS>> ThemeManager::DefaultThemes() {
    auto make = [](const char* name, Color wall, Color ground, Color water) {
        auto t = std::make_shared<ThemeSOS>();
        t->name = name;
        t->wallsMaterial = MakeMaterial(wall, std::string(name) + " walls");
        t->groundMaterial = MakeMaterial(ground, std::string(name) + " ground");
        t->groundMaterial->SetFloat("_EdgeWidth", 0.04f);
        t->waterMaterial = MakeMaterial(water, std::string(name) + " water");
        return t;
    };
    return {
        make("Sand", {0.85f, 0.45f, 0.25f}, {0.93f, 0.84f, 0.62f}, {0.25f, 0.62f, 0.9f}),
        make("Meadow", {0.55f, 0.38f, 0.25f}, {0.55f, 0.8f, 0.38f}, {0.2f, 0.55f, 0.85f}),
        make("Snow", {0.45f, 0.6f, 0.8f}, {0.92f, 0.95f, 0.98f}, {0.3f, 0.5f, 0.75f}),
    };
}

}  // namespace tt::game
