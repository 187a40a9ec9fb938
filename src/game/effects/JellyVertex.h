#pragma once
// One vertex of a jelly mesh: a damped spring anchored at its rest position (mesh local space).

#include "platform/core/Math.h"

namespace tt {
class Transform;
}

namespace tt::game {

class JellyVertex {
public:
    int verticeIndex = 0;
    Vec3 initialVertexPosition{0};
    Vec3 currentVertexPosition{0};
    Vec3 currentVelcoity{0};

    JellyVertex(int index, Vec3 initial, Vec3 current, Vec3 velocity)
        : verticeIndex(index),
          initialVertexPosition(initial),
          currentVertexPosition(current),
          currentVelcoity(velocity) {}

    Vec3 GetCurrentDisplacement() const { return currentVertexPosition - initialVertexPosition; }
    /// Spring step of one frame: pulls back towards the rest position.
    void UpdateVelocity(float bounceSpeed);
    /// Damping step of one frame: `stiffness` is the share of the velocity lost per second.
    void Settle(float stiffness);
    /// Pushes away from the world point `position` (seen in `node`'s space), falling off with the
    /// squared distance.
    void ApplyPressureToVertex(const Transform& node, Vec3 position, float pressure);
};

}  // namespace tt::game
