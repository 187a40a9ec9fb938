#pragma once
// Collider components: a box, sphere or capsule on the object's transform (scaled by it), solid or
// a trigger, on the object's layer. A collider takes part in physics while it is enabled on an
// active object; its changes (size, trigger switch) are seen by the next query or step.
// A solid collider on an object with a Rigidbody moves with the body; every other collider
// follows its transform (moved by code, tweens or navigation) without a body.

#include <cstdint>

#include "platform/core/Bounds.h"
#include "platform/core/CopyStartsEmpty.h"
#include "platform/core/Math.h"
#include "platform/physics/ShapeTests.h"
#include "platform/scene/Component.h"

namespace tt {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);
    /// Offset of the shape in the object's local space.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);

    /// The body this collider moves with (a Rigidbody on the same object), or null.
    Rigidbody* attachedRigidbody() const;
    /// World-space shape from the transform as it is now.
    shapes::WorldShape WorldShape() const;
    Bounds bounds() const;
    /// The point of the collider closest to `point`; `point` itself when inside.
    Vec3 ClosestPoint(Vec3 point) const;
    Vec3 ClosestPointOnBounds(Vec3 point) const { return bounds().ClosestPoint(point); }

    /// Creation order; queries and events are sorted by it (older first).
    uint64_t creationOrder() const { return order_; }

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The shape in the object's local space, scale applied later.
    virtual shapes::WorldShape ShapeAt(Vec3 position, Quat rotation, Vec3 scale) const = 0;
    /// Tells the physics world that the shape changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{0};
    uint64_t order_;
    CopyStartsEmpty<PhysicsWorld*> world_;
    // The world's slot while registered; the generation keeps a released slot from answering.
    struct SlotHandle {
        uint32_t index = 0;
        uint32_t generation = 0;
    };
    CopyStartsEmpty<SlotHandle> slot_;
};

class BoxCollider final : public Collider {
    TT_COMPONENT(BoxCollider)
public:
    /// Full edge lengths in local space.
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s);
    void Visit(FieldVisitor& v) override;

protected:
    shapes::WorldShape ShapeAt(Vec3 position, Quat rotation, Vec3 scale) const override;

private:
    Vec3 size_{1};
};

class SphereCollider final : public Collider {
    TT_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    void Visit(FieldVisitor& v) override;

protected:
    shapes::WorldShape ShapeAt(Vec3 position, Quat rotation, Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

/// A capsule along a local axis: height is the full length including both caps.
class CapsuleCollider final : public Collider {
    TT_COMPONENT(CapsuleCollider)
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    Axis direction() const { return direction_; }
    void SetDirection(Axis a);
    void Visit(FieldVisitor& v) override;

protected:
    shapes::WorldShape ShapeAt(Vec3 position, Quat rotation, Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    Axis direction_ = Axis::Y;
};

}  // namespace tt

TT_ENUM_NAMES(tt::CapsuleCollider::Axis, "X", "Y", "Z");
