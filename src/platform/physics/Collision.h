#pragma once
// What physics callbacks and queries hand to game code. Pointers inside are valid for the
// duration of the callback (a query's results until the end of the frame).

#include <vector>

#include "platform/core/Math.h"

namespace tt {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders. UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct ContactPoint {
    Vec3 point{0};
    /// Points away from the other collider, towards this one.
    Vec3 normal{0};
    /// Negative while penetrating.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A new solid contact, as seen from the object receiving OnCollisionEnter.
struct Collision {
    Collider* collider = nullptr;  // the other object's collider
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other object's body, or null
    /// Velocity of the other object relative to this one.
    Vec3 relativeVelocity{0};
    /// Total impulse the solver applied at the contacts in this step.
    Vec3 impulse{0};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace tt
