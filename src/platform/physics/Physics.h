#pragma once
// Static access to the installed PhysicsWorld, in the style game code expects:
// Physics::OverlapSphere(p, r, mask). Without an installed world every query finds nothing.

#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/Layers.h"

namespace tt {

class Collider;

struct Physics {
    static std::vector<Collider*> OverlapSphere(
        Vec3 center, float radius, LayerMask mask = LayerMask::All(),
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0),
                                             LayerMask mask = LayerMask::All(),
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                        LayerMask mask = LayerMask::All(),
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e30f,
                                              LayerMask mask = LayerMask::All(),
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// The point of `collider` closest to `point`, with the collider's current pose.
    static Vec3 ClosestPoint(Vec3 point, const Collider& collider);
    /// The same as if the collider's object stood at `position` with `rotation`.
    static Vec3 ClosestPoint(Vec3 point, const Collider& collider, Vec3 position, Quat rotation);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) {
        Layers::IgnoreCollision(a, b, ignore);
    }
    static bool GetIgnoreLayerCollision(int a, int b) { return !Layers::Collide(a, b); }
    static void SyncTransforms();
};

}  // namespace tt
