#pragma once
// Picks the world's look for a level scene; moves on after every won boss level.

#include <memory>
#include <string>
#include <vector>

#include "game/meta/ThemeSOS.h"
#include "platform/scene/Component.h"

namespace tt::game {

enum class meshType { WALL = 0, GROUND = 1, WATER = 2 };

class ThemeManager : public Component {
    TT_COMPONENT(ThemeManager)
public:
    static inline Ref<ThemeManager> sharedInstance;
    const std::string THEME_KEY = "THEME";
    std::vector<std::shared_ptr<ThemeSOS>> availableSOS;
    int currentThemeIndex = 0;

    void Awake() override;
    void OnDestroy() override;

    int GetThemeIndex() const;
    void ApplyTheme();
    MaterialPtr GetWallMaterial() const { return wallsMaterial; }
    MaterialPtr GetGroundMaterial() const { return groundMaterial; }
    MaterialPtr GetWaterMaterial() const { return waterMaterial; }
    void IncrementThemeIndex();

    /// The game's built-in rotation of looks (sand, meadow, snow).
    static std::vector<std::shared_ptr<ThemeSOS>> DefaultThemes();

    void Visit(FieldVisitor& v) override { v("currentThemeIndex", currentThemeIndex); }

private:
    MaterialPtr wallsMaterial;
    MaterialPtr groundMaterial;
    MaterialPtr waterMaterial;
};

}  // namespace tt::game
TT_ENUM_NAMES(tt::game::meshType, "WALL", "GROUND", "WATER");
