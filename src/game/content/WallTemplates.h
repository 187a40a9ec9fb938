#pragma once
// Blueprints of the track's walls, built in code from primitive meshes and kept in the engine's
// template registry: the breakable wall that soldiers push over, and the destructible wall of
// loose pieces that costs soldiers to break through.

namespace tt {
class GameObject;
}

namespace tt::game {

namespace templates {
/// BreakableWall on its "Wall" child (amount, width, directionNeeded, isSpecialRigidBodyWall, ...).
inline constexpr const char* kBreakableWall = "Breakable Wall";
}  // namespace templates

/// Registers every wall template not yet in the engine's registry (safe to call again).
void RegisterWallTemplates();

/// Root at ground level, unrotated; its "Wall" child carries the BreakableWall in the wall's frame
/// (x across, y towards the arriving train, z up), nine contact spots laid out for width 4.5.
GameObject* MakeBreakableWallTemplate();

}  // namespace tt::game
