#pragma once
// Blueprints of the track's gates and obstacles, built in code from primitive meshes and kept in
// the engine's template registry. Level files place them by name and set their fields by name
// (the gate's fields live on its "Gate Panel" child, which carries the MultiplierTrigger).

namespace tt {
class GameObject;
}

namespace tt::game {

namespace templates {
/// A gate of any kind: set myType, myValue, amountOfUsages, isSwitching, ... by name.
inline constexpr const char* kGate = "Gate";
/// A spinning saw that kills soldiers touching it.
inline constexpr const char* kObstacle = "Obstacle";
/// A spiked roller shuttling along a path (MovableObs: distance, direction, speed, delays).
inline constexpr const char* kMovingObstacle = "MovingObstacle";
/// A sweeping bar turning about a post (Rotator: rotateVector, speed).
inline constexpr const char* kRotatingObstacle = "RotatingObstacle";
}  // namespace templates

/// Registers every element template not yet in the engine's registry (safe to call again).
void RegisterElementTemplates();

// One builder a template; each returns a new, unregistered template.
/// Mount at ground level; child "Gate Panel" (MultiplierTrigger, GateLook, trigger box 1.4 x 2.5 x 1,
/// translucent panel, value text, switching display, three recruit spots and three enemy spots).
GameObject* MakeGateTemplate();
GameObject* MakeObstacleTemplate();
GameObject* MakeMovingObstacleTemplate();
GameObject* MakeRotatingObstacleTemplate();

}  // namespace tt::game
