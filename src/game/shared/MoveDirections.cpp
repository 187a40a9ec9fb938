/*
 * Converts between the four track directions, ground vectors and yaw angles. FacingOfYaw turns an
 * angle into a vector and leaves the choice of axis to NearestDirection.
 */
#include "game/shared/MoveDirections.h"

#include <cmath>

namespace tt::game {

Vec3 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::UP:
            return Vec3(0, 0, 1);
        case MoveDirection::DOWN:
            return Vec3(0, 0, -1);
        case MoveDirection::RIGHT:
            return Vec3(1, 0, 0);
        case MoveDirection::LEFT:
            return Vec3(-1, 0, 0);
        default:
            return Vec3(0);
    }
}

MoveDirection Opposite(MoveDirection d) {
    switch (d) {
        case MoveDirection::UP:
            return MoveDirection::DOWN;
        case MoveDirection::DOWN:
            return MoveDirection::UP;
        case MoveDirection::RIGHT:
            return MoveDirection::LEFT;
        case MoveDirection::LEFT:
            return MoveDirection::RIGHT;
        default:
            return MoveDirection::IDLE;
    }
}

MoveDirection NearestDirection(Vec3 v) {
    const float ax = std::fabs(v.x), az = std::fabs(v.z);
    // Written as a negation so that a vector whose x and z are both NaN also gives IDLE.
    if (!(ax > 1e-6f || az > 1e-6f)) return MoveDirection::IDLE;
    // Strictly greater, so (1, 0, 1) falls through to the z axis and gives UP.
    if (ax > az) return v.x > 0 ? MoveDirection::RIGHT : MoveDirection::LEFT;
    return v.z > 0 ? MoveDirection::UP : MoveDirection::DOWN;
}

MoveDirection FacingOfYaw(float yawDegrees) {
    const float r = yawDegrees * 3.14159265358979f / 180.f;
    // Yaw 0 is +z and 90 is +x; 120 gives about (0.87, 0, -0.5), hence RIGHT.
    return NearestDirection(Vec3(std::sin(r), 0, std::cos(r)));
}

}  // namespace tt::game
