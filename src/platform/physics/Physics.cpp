/*
 * Forwards static query calls to the installed PhysicsWorld, which is looked up anew on each call.
 * Without a world the overlap and ray queries return empty or false, while the closest-point calls
 * still work from the collider itself.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"

namespace tt {

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction q) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, mask, q) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask,
                                           QueryTriggerInteraction q) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapBox(center, halfExtents, rotation, mask, q) : std::vector<Collider*>{};
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction q) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world, hit is left untouched.
    return w && w->Raycast(origin, direction, hit, maxDistance, mask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction q) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(origin, direction, maxDistance, mask, q) : std::vector<RaycastHit>{};
}

Vec3 Physics::ClosestPoint(Vec3 point, const Collider& collider) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->ClosestPoint(collider, point) : collider.ClosestPoint(point);
}

Vec3 Physics::ClosestPoint(Vec3 point, const Collider& collider, Vec3 position, Quat rotation) {
    // Move the point into the collider's frame as it stands, then back out at the given pose.
    const Transform* t = collider.transform();
    if (!t) return collider.ClosestPoint(point);
    // The turn from the given pose to the collider's real one. Moving the point instead of the
    // collider leaves its transform and registered shape alone. For a sphere of radius 0.5
    // standing unrotated at x = 10 and asked about at the origin, the point x = 3 becomes 13, the
    // closest point is 10.5, and the way back gives 0.5.
    Quat delta = t->rotation() * glm::inverse(rotation);
    Vec3 local = t->position() + delta * (point - position);
    Vec3 q = ClosestPoint(local, collider);
    return position + glm::inverse(delta) * (q - t->position());
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace tt
