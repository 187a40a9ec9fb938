/*
 * Each step changes the velocity alone, scaled by the frame time; the caller moves the vertex.
 */
#include "game/effects/JellyVertex.h"

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

namespace tt::game {

void JellyVertex::UpdateVelocity(float bounceSpeed) {
    currentVelcoity -= GetCurrentDisplacement() * bounceSpeed * Time::deltaTime;
}

void JellyVertex::Settle(float stiffness) {
    // With stiffness 2 and a 0.02 s frame, 96 percent of the velocity remains.
    currentVelcoity *= 1.f - stiffness * Time::deltaTime;
}

void JellyVertex::ApplyPressureToVertex(const Transform& node, Vec3 position, float pressure) {
    const Vec3 d = currentVertexPosition - node.InverseTransformPoint(position);
    const float len2 = glm::dot(d, d);
    // A press exactly on the vertex has no direction to push it.
    if (len2 <= 0.f) return;
    // At distance 1 the push is half the pressure, at distance 3 a tenth.
    currentVelcoity += (d / std::sqrt(len2)) * (pressure / (1.f + len2)) * Time::deltaTime;
}

}  // namespace tt::game
