#pragma once
// A simulated body on a GameObject. The solid colliders of the same object are its shape; with
// none it still moves (gravity, forces) but touches nothing. Added and removed at run time like
// any component; the body's pose is written to the transform after every physics step, and a
// transform moved by code teleports the body (velocity kept).
//
// Integration per step of dt, all force modes taking effect at the next step:
//   v = (v + (F/m + a + g) dt + J/m + dv) / (1 + drag dt), frozen axes zeroed,
// then contacts are solved and the position advances by v dt. Angular motion likewise with
// torque, angular drag and the inverse inertia of the shape.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace tt {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Continuous modes sweep the body between steps so that fast bodies do not pass through
/// thin colliders; the speculative mode also adds contacts ahead of time.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

/// Axis locks, combinable with |.
enum RigidbodyConstraints : uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
    TT_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    // Read by every step; change them at any time.
    float mass = 1.f;  // kept at 1e-7 or more
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Moved only by MovePosition/MoveRotation and its transform; pushes others, feels nothing.
    bool isKinematic = false;
    uint32_t constraints = kConstraintsNone;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    /// World velocity, units per second (read back after every step).
    Vec3 velocity{0};
    /// World angular velocity, radians per second.
    Vec3 angularVelocity{0};

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// A push away from `position`, falling off linearly to zero at `radius` (radius 0: no
    /// falloff); `upwardsModifier` lowers the explosion's centre to lift more than it pushes.
    /// Bodies farther than radius from the explosion are not affected.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);
    /// Moves the body to `p` in the next step: a kinematic body sweeps there (pushing what is in
    /// the way), a dynamic one is placed there.
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    /// The body's pose (the pending move target when one is set).
    Vec3 position() const;
    Quat rotation() const;

    bool IsFrozen(uint32_t flag) const { return (constraints & flag) == flag; }

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void ApplyMode(Vec3 v, ForceMode mode, Vec3& force, Vec3& accel, Vec3& impulse, Vec3& velChange);

    // Accumulated until the next step; a clone starts with nothing pending.
    struct Pending {
        Vec3 force{0}, accel{0}, impulse{0}, velChange{0};
        Vec3 torque{0}, angAccel{0}, angImpulse{0}, angVelChange{0};
        bool hasMovePosition = false, hasMoveRotation = false;
        Vec3 movePosition{0};
        Quat moveRotation{1, 0, 0, 0};
    };
    CopyStartsEmpty<Pending> pending_;
    CopyStartsEmpty<PhysicsWorld*> world_;
};

}  // namespace tt

TT_ENUM_NAMES(tt::CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic",
              "ContinuousSpeculative");
TT_ENUM_NAMES(tt::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
