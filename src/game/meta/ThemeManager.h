#pragma once
// Picks the world's look for a level scene; moves on after every won boss level.

#include <memory>
#include <string>
#include <vector>

#include "game/meta/ThemeSOS.h"
#include "platform/scene/Component.h"

namespace tt::game {

enum class meshType { WALL = 0, GROUND = 1, WATER = 2, SCENERY = 3 };

class ThemeManager : public Component {
    TT_COMPONENT(ThemeManager)
public:
    static inline Ref<ThemeManager> sharedInstance;
    const std::string THEME_KEY = "THEME";
    std::vector<std::shared_ptr<ThemeSOS>> availableSOS;
    int currentThemeIndex = 0;

    void Awake() override;
    /// Sky, fog and ambient light of the current theme, once the scene's camera exists.
    void Start() override;
    void OnDestroy() override;

    int GetThemeIndex() const;
    void ApplyTheme();
    MaterialPtr GetWallMaterial() const { return wallsMaterial; }
    MaterialPtr GetGroundMaterial() const { return groundMaterial; }
    MaterialPtr GetWaterMaterial() const { return waterMaterial; }
    /// The current theme's scenery material of `tint`, or null when it has none.
    MaterialPtr GetSceneryMaterial(sceneryTint tint) const;
    /// The theme in use, or null without themes.
    const ThemeSOS* CurrentTheme() const;
    void IncrementThemeIndex();
    /// Gives the scene's main camera the theme's sky and sets the scene's fog and ambient light.
    void ApplySkyAndFog() const;

    /// The game's themes from content/themes.toml, read on first use; the built-in ones when the
    /// file has problems (they are logged).
    static const std::vector<std::shared_ptr<ThemeSOS>>& GameThemes();
    /// The built-in rotation of looks (sand, meadow, autumn, snow).
    static std::vector<std::shared_ptr<ThemeSOS>> DefaultThemes();

    void Visit(FieldVisitor& v) override { v("currentThemeIndex", currentThemeIndex); }

private:
    MaterialPtr wallsMaterial;
    MaterialPtr groundMaterial;
    MaterialPtr waterMaterial;
    std::vector<MaterialPtr> sceneryMaterials;
};

}  // namespace tt::game
TT_ENUM_NAMES(tt::game::meshType, "WALL", "GROUND", "WATER", "SCENERY");
