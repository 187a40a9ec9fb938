#pragma once
// The world around a level's track: a water plane under it, so holes show water and the track
// never floats in an empty sky, and islands with trees and rocks in the water near its edges.
// Every piece wears the current theme through a ThemeApplier.

#include "game/content/LevelFile.h"

namespace tt {
class GameObject;
}

namespace tt::game {

/// Height of the water surface; the tiles' undersides stay above it.
inline constexpr float kWaterLevel = -0.45f;

/// Builds the water and the edge scenery of `desc` under a new root object "World" and returns it.
/// The same level always gets the same scenery; the game's random generator is not used.
GameObject* BuildWorldScenery(const LevelDesc& desc);

}  // namespace tt::game
