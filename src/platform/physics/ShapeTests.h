#pragma once
// Exact tests on world-space primitives: overlap, closest point and ray hits for boxes (oriented),
// spheres and capsules. Queries and trigger pairs use these instead of the physics library's
// general narrow phase, which costs several times as much per pair.

#include "platform/core/Math.h"

namespace tt::shapes {

enum class Kind { Box, Sphere, Capsule };

/// A collider placed in the world, scale already applied.
struct WorldShape {
    Kind kind = Kind::Sphere;
    Vec3 center{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0};  // box
    float radius = 0;     // sphere, capsule
    Vec3 a{0}, b{0};      // capsule: ends of the core segment
    Vec3 aabbMin{0}, aabbMax{0};
};

WorldShape Box(Vec3 center, Quat rotation, Vec3 halfExtents);
WorldShape Sphere(Vec3 center, float radius);
WorldShape Capsule(Vec3 a, Vec3 b, float radius);

/// True when the two shapes touch or overlap (touching counts).
bool Overlap(const WorldShape& s, const WorldShape& t);
/// The point of `s` closest to `p`; `p` itself when it lies inside.
Vec3 ClosestPoint(const WorldShape& s, Vec3 p);
/// True when `p` lies inside or on `s`.
bool Contains(const WorldShape& s, Vec3 p);

struct RayHit {
    float distance = 0;
    Vec3 point{0};
    Vec3 normal{0};
};
/// First hit of the ray `origin + t * dir` (dir of unit length) with 0 <= t <= maxDistance.
/// A ray that starts inside the shape does not hit it.
bool Raycast(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, RayHit& hit);

/// Closest points of the segments p1-q1 and p2-q2; returns the squared distance.
float ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);
/// Closest point of segment a-b to p.
Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p);

}  // namespace tt::shapes
