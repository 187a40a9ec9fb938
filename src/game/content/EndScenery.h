#pragma once
// The bonus area beyond the fight: a lane from the end of the track to the three sceneries of
// the cohorts (a row of crates, a staircase of crates with jump pads, a castle with its pyramid),
// the chest, the bonus cameras, and the managers that run them.

#include "platform/core/Math.h"

namespace tt::game {

/// The least distance from the fight spot to the bonus area's start point.
inline constexpr float kBonusAreaGap = 10.f;

/// Builds the end scenery into the current scene: its start point lies on world x = 0, at least
/// kBonusAreaGap beyond `fightSpot` and past all walkable ground built so far; a plaza joins it
/// to that ground. `trackEndZ`: the far edge of the final gate's tile. `sceneName`: the scene.
void BuildEndScenery(Vec3 fightSpot, float trackEndZ, const char* sceneName);

}  // namespace tt::game
