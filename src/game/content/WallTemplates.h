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
/// DestructabelWallManager on the root (successDirection, rollBackDirection); three rows of bricks.
inline constexpr const char* kDestructibleWall = "Destructible Wall";
/// The same wall built of crates that shatter.
inline constexpr const char* kCrateWall = "Crate Wall";
/// A Shooter with its ball, spawn point and target (shootEvery).
inline constexpr const char* kShooter = "Shooter";
/// A TrainMoveTrigger pad that walks the head back along its tail cars.
inline constexpr const char* kReflector = "Reflector";
/// A TrainMoveTrigger pad that jumps the head on while the soldiers walk after it (direction).
inline constexpr const char* kNavMovePad = "Nav Move Pad";
}  // namespace templates

/// Registers every wall template not yet in the engine's registry (safe to call again).
void RegisterWallTemplates();

/// Root at ground level, unrotated; its "Wall" child carries the BreakableWall in the wall's frame
/// (x across, y towards the arriving train, z up), nine contact spots laid out for width 4.5.
GameObject* MakeBreakableWallTemplate();
/// Root on its cell: child 0 holds the markers and a solid floor for loose pieces; every further
/// child is a group (a trigger on the destructible-wall layer that the slide finds, one base plank
/// that is no piece, and the pieces). `isCrates` builds crate pieces instead of bricks.
GameObject* MakeDestructibleWallTemplate(bool isCrates);
GameObject* MakeShooterTemplate();
/// A flat pad on its tile that takes over the train arriving on it.
GameObject* MakeTrainMovePadTemplate(bool isReflector);

}  // namespace tt::game
