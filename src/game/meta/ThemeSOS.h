#pragma once
// A world look: the materials of walls, ground and water.

#include <string>

#include "platform/render/Material.h"

namespace tt::game {

struct ThemeSOS {
    std::string name;
    MaterialPtr wallsMaterial;
    MaterialPtr groundMaterial;
    MaterialPtr waterMaterial;
};

}  // namespace tt::game
