#pragma once
// What the renderer fills in to see the physics: PhysicsWorld::DebugDraw calls these once per
// collider. Only DrawLine is required; the shapes have wire defaults built from lines.

#include "platform/core/Math.h"

namespace tt {

class PhysicsDebugDraw {
public:
    virtual ~PhysicsDebugDraw() = default;
    virtual void DrawLine(Vec3 a, Vec3 b, Color color) = 0;
    virtual void DrawWireBox(Vec3 center, Quat rotation, Vec3 halfExtents, Color color);
    virtual void DrawWireSphere(Vec3 center, float radius, Color color);
    /// A capsule around the segment a-b.
    virtual void DrawWireCapsule(Vec3 a, Vec3 b, float radius, Color color);
};

}  // namespace tt
