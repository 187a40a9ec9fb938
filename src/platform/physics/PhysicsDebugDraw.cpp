/*
 * Breaks the box, sphere and capsule into straight segments and sends each one through the virtual
 * DrawLine, with round parts approximated by 16-sided loops.
 */
#include "platform/physics/PhysicsDebugDraw.h"

#include <cmath>

namespace tt {

namespace {
constexpr int kCircleSegments = 16;

// u and v must be perpendicular unit vectors, or the loop is no longer a circle. The last step, i
// = 16, has an angle of 2 pi and so ends where the loop began.
void Circle(PhysicsDebugDraw& d, Vec3 c, Vec3 u, Vec3 v, float r, Color color) {
    Vec3 prev = c + u * r;
    for (int i = 1; i <= kCircleSegments; ++i) {
        float a = 2.f * math::kPi * static_cast<float>(i) / kCircleSegments;
        Vec3 next = c + (u * std::cos(a) + v * std::sin(a)) * r;
        d.DrawLine(prev, next, color);
        prev = next;
    }
}
}  // namespace

void PhysicsDebugDraw::DrawWireBox(Vec3 center, Quat rotation, Vec3 he, Color color) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign on x, y and z: corner 5 (binary 101) is (+x, -y, +z).
        Vec3 l((i & 1) ? he.x : -he.x, (i & 2) ? he.y : -he.y, (i & 4) ? he.z : -he.z);
        corner[i] = center + rotation * l;
    }
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) DrawLine(corner[i], corner[i | bit], color);
}

void PhysicsDebugDraw::DrawWireSphere(Vec3 c, float r, Color color) {
    Circle(*this, c, {1, 0, 0}, {0, 1, 0}, r, color);
    Circle(*this, c, {0, 1, 0}, {0, 0, 1}, r, color);
    Circle(*this, c, {0, 0, 1}, {1, 0, 0}, r, color);
}

void PhysicsDebugDraw::DrawWireCapsule(Vec3 a, Vec3 b, float r, Color color) {
    Vec3 axis = math::Normalized(b - a);
    // Equal ends leave no direction. Up stands in, so u and v stay usable and the result looks
    // like a sphere.
    if (axis == Vec3(0)) axis = {0, 1, 0};
    // A cross product with a nearly parallel vector shrinks towards zero, so a steep axis is
    // crossed with x instead of y.
    Vec3 u = math::Normalized(glm::cross(axis, std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    Vec3 v = glm::cross(axis, u);
    Circle(*this, a, u, v, r, color);
    Circle(*this, b, u, v, r, color);
    for (Vec3 side : {u, -u, v, -v}) DrawLine(a + side * r, b + side * r, color);
    DrawWireSphere(a, r, color);
    DrawWireSphere(b, r, color);
}

}  // namespace tt
