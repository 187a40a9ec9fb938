#pragma once
// The four ways along the track as world vectors: UP is +z, RIGHT is +x.

#include "game/shared/GameTypes.h"
#include "platform/core/Math.h"

namespace tt::game {

/// The unit vector of `d` on the ground; zero for IDLE.
Vec3 DirectionVector(MoveDirection d);
MoveDirection Opposite(MoveDirection d);
/// The way along the track nearest to `v` on the ground (its larger of x and z); IDLE when `v`
/// has no length there. A tie goes to the z axis.
MoveDirection NearestDirection(Vec3 v);
/// The way an element turned by `yaw` degrees about the vertical faces (its local +z).
MoveDirection FacingOfYaw(float yawDegrees);

}  // namespace tt::game
