/*
 * Collects what game code asks of a body between physics steps. Forces, torques and move targets
 * are only stored in pending_; the transform is read here but not written. Enabling the component
 * registers it with the installed world, and disabling or destroying it takes it out again.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflection.h"
#include "platform/scene/Transform.h"

namespace tt {

Rigidbody::~Rigidbody() {
    // The stored pointer is compared with the installed world before it is followed, so a body
    // that outlives its world does not call into it.
    if (world_.value && world_.value == PhysicsWorld::Current()) world_.value->UnregisterBody(*this);
}

// Linear and angular calls share this switch by passing their own four sums. Calls add up: forces
// of 3 and 4 along one axis leave 7 pending.
void Rigidbody::ApplyMode(Vec3 v, ForceMode mode, Vec3& force, Vec3& accel, Vec3& impulse, Vec3& velChange) {
    switch (mode) {
        case ForceMode::Force:
            force += v;
            break;
        case ForceMode::Acceleration:
            accel += v;
            break;
        case ForceMode::Impulse:
            impulse += v;
            break;
        case ForceMode::VelocityChange:
            velChange += v;
            break;
    }
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    ApplyMode(f, mode, pending_->force, pending_->accel, pending_->impulse, pending_->velChange);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    ApplyMode(t, mode, pending_->torque, pending_->angAccel, pending_->angImpulse, pending_->angVelChange);
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vec3 c = this->position();
    Vec3 origin = position - Vec3(0, upwardsModifier, 0);
    // Falloff uses the real centre, while the direction below uses the lowered one. With force 10,
    // radius 4 and a body 1 away, the scale is 0.75 and the push 7.5.
    float dist = math::Distance(c, position);
    if (radius > 0 && dist > radius) return;
    float scale = radius > 0 ? 1.f - dist / radius : 1.f;
    Vec3 dir = math::Normalized(c - origin);
    // A body exactly at the lowered centre has no direction away from it, so it is pushed straight
    // up.
    if (dir == Vec3(0)) dir = Vec3(0, 1, 0);
    AddForce(dir * (force * scale), mode);
}

void Rigidbody::MovePosition(Vec3 p) {
    pending_->movePosition = p;
    pending_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quat q) {
    pending_->moveRotation = glm::normalize(q);
    pending_->hasMoveRotation = true;
}

Vec3 Rigidbody::position() const {
    // Code that reads the pose right after MovePosition sees the target, although the transform
    // has not moved yet.
    if (pending_->hasMovePosition) return pending_->movePosition;
    return transform() ? transform()->position() : Vec3(0);
}

Quat Rigidbody::rotation() const {
    if (pending_->hasMoveRotation) return pending_->moveRotation;
    return transform() ? transform()->rotation() : math::Identity();
}

void Rigidbody::Visit(FieldVisitor& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    int c = static_cast<int>(constraints);
    v("constraints", c);
    // Storing the value back lets one Visit serve visitors that read the field and visitors that
    // change it.
    constraints = static_cast<uint32_t>(c);
    v("collisionDetectionMode", collisionDetectionMode);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RegisterBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_.value && world_.value == PhysicsWorld::Current()) world_.value->UnregisterBody(*this);
}

}  // namespace tt
