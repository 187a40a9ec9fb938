#pragma once
// Turns a level description into the running scene: tiles and elements on the grid, the train on
// its start tile, the managers with the file's fields, the camera following the train, the
// main-menu tap surface and swipe input, and the nav mesh baked from the tiles.

#include "game/content/LevelFile.h"

namespace tt::game {

/// Builds the scene of `desc` (a description without problems) into the current world.
void BuildLevel(const LevelDesc& desc);

}  // namespace tt::game
