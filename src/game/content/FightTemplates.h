#pragma once
// The end of the track: the final gate that starts the fight, the arena beyond it, and the enemy
// army a level's [enemyarmy] table describes, placed under the node tagged "Boss Troops Parent".

#include <vector>

#include "platform/core/Math.h"

namespace tt {
class GameObject;
}

namespace tt::game {

struct LevelDesc;

namespace templates {
inline constexpr const char* kFinalGate = "FinalGate";
}

/// Registers the fight's templates not yet in the engine's registry (safe to call again).
void RegisterFightTemplates();
/// The gate: FinalGateTrigger with two door leaves, a hidden fight spot and a hit puff.
GameObject* MakeFinalGateTemplate();

/// Builds the arena beyond the final gate at `finalPos` and fills the enemy node: the units the
/// map placed (`placedEnemies`, giants last), then the army of the level's [enemyarmy] table.
/// Sets the fight spot on the gate and the game manager and aims the fight camera. Returns the
/// fight spot.
Vec3 BuildFightArena(const LevelDesc& desc, Vec3 finalPos, const std::vector<GameObject*>& placedEnemies);

}  // namespace tt::game
