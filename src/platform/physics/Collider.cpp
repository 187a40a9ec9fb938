/*
 * Turns a collider's settings and its transform into a world-space shape and keeps the installed
 * physics world informed of changes. Bounds and closest-point queries go through WorldShape, which
 * reads the transform afresh and hands position, rotation and scale to the ShapeAt of the box,
 * sphere or capsule. Enabling registers the collider, disabling or destroying it unregisters it,
 * and the setters store their value first and then mark the shape dirty.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflection.h"
#include "platform/scene/Transform.h"

namespace tt {

namespace {
uint64_t gNextOrder = 0;

float MaxAbs(Vec3 s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

Collider::Collider() : order_(++gNextOrder) {}

// A copy takes the settings but gets its own order number; world_ and slot_ start empty, so it is
// not registered until it is enabled itself.
Collider::Collider(const Collider& o)
    : Component(o), isTrigger_(o.isTrigger_), center_(o.center_), order_(++gNextOrder) {}

Collider::~Collider() {
    // The stored pointer is followed only while it is still the installed world, here and in the
    // other calls to it.
    if (world_.value && world_.value == PhysicsWorld::Current()) world_.value->Unregister(*this);
}

void Collider::SetTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 c) {
    center_ = c;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_.value && world_.value == PhysicsWorld::Current()) world_.value->MarkShapeDirty(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!gameObject()) return nullptr;
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    // A disabled or inactive body counts as none, so the collider is then treated as having no
    // body.
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

shapes::WorldShape Collider::WorldShape() const {
    const Transform* t = transform();
    if (!t) return ShapeAt(Vec3(0), math::Identity(), Vec3(1));
    return ShapeAt(t->position(), t->rotation(), t->lossyScale());
}

Bounds Collider::bounds() const {
    shapes::WorldShape s = WorldShape();
    return Bounds::FromMinMax(s.aabbMin, s.aabbMax);
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
    return shapes::ClosestPoint(WorldShape(), point);
}

void Collider::Visit(FieldVisitor& v) {
    v("isTrigger", isTrigger_);
    v("center", center_);
    ShapeChanged();
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
    if (world_.value && world_.value == PhysicsWorld::Current()) world_.value->Unregister(*this);
}

// Box -----------------------------------------------------------------------------------------

void BoxCollider::SetSize(Vec3 s) {
    size_ = s;
    ShapeChanged();
}

void BoxCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v("size", size_);
}

shapes::WorldShape BoxCollider::ShapeAt(Vec3 position, Quat rotation, Vec3 scale) const {
    // The offset keeps the sign of the scale, so mirroring moves the centre, while the half
    // extents stay positive: size (1, 1, 1) at scale (2, 1, -4) gives (1, 0.5, 2).
    return shapes::Box(position + rotation * (scale * center()), rotation, glm::abs(scale * size_) * 0.5f);
}

// Sphere --------------------------------------------------------------------------------------

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void SphereCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v("radius", radius_);
}

shapes::WorldShape SphereCollider::ShapeAt(Vec3 position, Quat rotation, Vec3 scale) const {
    // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, -3, 2)
    // becomes 1.5.
    return shapes::Sphere(position + rotation * (scale * center()), std::fabs(radius_) * MaxAbs(scale));
}

// Capsule -------------------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis a) {
    direction_ = a;
    ShapeChanged();
}

void CapsuleCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    v("radius", radius_);
    v("height", height_);
    v("direction", direction_);
}

shapes::WorldShape CapsuleCollider::ShapeAt(Vec3 position, Quat rotation, Vec3 scale) const {
    int axis = std::clamp(static_cast<int>(direction_), 0, 2);
    Vec3 s = glm::abs(scale);
    float axial = s[axis];
    float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::fabs(radius_) * radial;
    // Half the full length, never less than the radius, so a too short capsule becomes a sphere.
    // With radius 0.5, height 2 along Y and scale (1, 3, 2), r is 1 and half is 3, which puts the
    // cap centres 2 from the middle.
    float half = std::max(std::fabs(height_) * axial * 0.5f, r);
    Vec3 local(0);
    local[axis] = 1.f;
    Vec3 c = position + rotation * (scale * center());
    Vec3 d = rotation * local * (half - r);
    return shapes::Capsule(c - d, c + d, r);
}

}  // namespace tt
