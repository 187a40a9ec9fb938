#pragma once
// Position, rotation and scale relative to a parent, with ordered children. World values are
// cached and recomputed lazily after a change anywhere above.

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt {

enum class Space { World, Self };

/// Hears when a watched transform's world pose starts to differ from the one last read.
class TransformListener {
public:
    /// Called once per change after a read of the pose (reads: position(), rotation(),
    /// lossyScale(), localToWorldMatrix(), version()); `cookie` is the one given to SetListener.
    virtual void OnTransformChanged(uint32_t cookie) = 0;

protected:
    ~TransformListener() = default;
};

class Transform final : public Component {
    TT_COMPONENT(Transform)
public:
    Transform() = default;
    // Copies only the local values; hierarchy is rebuilt by whoever clones.
    Transform(const Transform& o);
    ~Transform() override;

    Transform* parent() const { return parent_; }
    Transform* root();
    /// Re-parents; with keepWorld the world pose stays, otherwise the local values stay.
    /// The object becomes the new parent's last child.
    void SetParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Direct child by name, or a '/'-separated path of names; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    /// SetLocalRotation for a rotation already normalised as it would normalise it
    /// (glm::normalize): stores `q` as given, for writers that normalise one value for many.
    void SetLocalRotationNormalized(Quat q);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(math::Euler(e)); }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    /// World scale as the product of the scales above (exact without skew).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    /// Turns so that forward points along `dir`.
    void SetForward(Vec3 dir) { SetRotation(math::LookRotation(dir)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(Vec3 v) const;
    Vec3 InverseTransformVector(Vec3 v) const;

    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));
    void LookAt(const Transform& target, Vec3 worldUp = Vec3(0, 1, 0)) { LookAt(target.position(), worldUp); }

    /// Differs from any earlier value once the world pose has changed since that value was read;
    /// lets caches (physics, navigation) skip work.
    uint32_t version() const {
        UpdateWorld();
        return version_;
    }
    /// One listener per transform (null to stop); it is not copied with the transform.
    void SetListener(TransformListener* listener, uint32_t cookie = 0);
    TransformListener* listener() const;

    void Visit(FieldVisitor& v) override;

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;

    // Ordered so that the flag sits in the base's tail padding and nothing else pads: a soldier
    // is many transforms. The flag sits next to the local values, so that an animator setting a
    // bone of a pose already marked touches one cache line, not two.
    mutable bool dirty_ = true;
    mutable bool hasCleanChild_ = false;  // a child was read since this node last marked them
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0};
    Vec3 localScale_{1};
    uint32_t version_ = 0;
    uint32_t listenerRecord_ = 0;  // index of (listener, cookie) in a side table; 0 for none
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The world position is not kept: it is the parent's matrix applied to the local position,
    // the very product the cache would hold.
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable Mat4 worldMatrix_{1};
};

}  // namespace tt
