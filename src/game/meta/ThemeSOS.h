#pragma once
// A world look: the materials of walls, ground and water, the sky and fog around the track, and
// the tints of the scenery at the level's edges.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Reflection.h"

namespace tt::game {

/// Which tint of a theme a piece of edge scenery wears.
enum class sceneryTint { FOLIAGE = 0, TRUNK = 1, ROCK = 2, SHORE = 3, SHALLOWS = 4 };

/// The colours a theme is made from, as a designer writes them.
struct ThemeLook {
    std::string name;
    Color walls, ground, water, sky;
    Color ambient{0.55f, 0.57f, 0.62f};
    float fogStart = 22.f, fogEnd = 70.f;
    Color foliage, trunk, rock, shore;
};

struct ThemeSOS {
    std::string name;
    MaterialPtr wallsMaterial;
    MaterialPtr groundMaterial;
    MaterialPtr waterMaterial;
    Color skyColor{0.45f, 0.75f, 0.95f};
    /// Distant water and scenery fade into this colour; close to the sky so the horizon is soft.
    Color fogColor{0.6f, 0.82f, 0.96f};
    float fogStartDistance = 22.f;
    float fogEndDistance = 70.f;
    Color ambientLight{0.55f, 0.57f, 0.62f};
    /// Indexed by sceneryTint.
    std::vector<MaterialPtr> sceneryMaterials;

    /// A theme with its own materials; the fog takes the sky's colour and the shallows a paler
    /// water.
    static std::shared_ptr<ThemeSOS> FromLook(const ThemeLook& look);
};

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::sceneryTint, "FOLIAGE", "TRUNK", "ROCK", "SHORE", "SHALLOWS");
