#pragma once
// A half-line in world space: origin plus unit direction.

#include "platform/core/Math.h"

namespace tt {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(math::Normalized(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tt
