#pragma once
// The bonus area beyond the fight: a lane from the end of the track to the three sceneries of
// the cohorts (a row of crates, a staircase of crates with jump pads, a castle with its pyramid),
// the chest, the bonus cameras, and the managers that run them.

#include "platform/core/Math.h"

namespace tt::game {

/// Where the bonus area starts, from the fight spot: far enough that the enemy army stands clear.
inline constexpr float kBonusAreaGap = 10.f;

/// Builds the end scenery into the current scene: its start point is `fightSpot` + (0, 0,
/// kBonusAreaGap), its lane reaches back to `trackEndZ`. `sceneName` is the level's scene.
void BuildEndScenery(Vec3 fightSpot, float trackEndZ, const char* sceneName);

}  // namespace tt::game
