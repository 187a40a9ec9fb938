#pragma once
// Turns an object continuously (in place or around a centre), or through a rigid body in the
// physics step; or, with isRotateToAngle, stays still until asked to turn once to a target angle.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"

namespace tt {
class Rigidbody;
}

namespace tt::game {

class CustomRotator : public Component {
    TT_COMPONENT(CustomRotator)
public:
    /// Degrees per second about each axis.
    Vec3 rotSpeed{0};
    Vec3 startAngle{0};
    bool isStartByRandomRotation = true;
    bool isStartLocalRotation = false;
    bool isUseStartRotation = true;
    Ref<Rigidbody> myRb;
    Ref<Transform> objToRotate;
    bool isRotateAroundCenter = false;
    Ref<Transform> centerPoint;
    bool isRotateToAngle = false;
    Vec3 rotateToAngle{0};
    float rotateToAngleDuration = 0.5f;
    Ease rotateToAngleEase = Ease::Unset;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void Visit(FieldVisitor& v) override;

    /// Tweens the local rotation to rotateToAngle (the final gate opens its doors with it).
    void RotateToTargetAngle();
};

}  // namespace tt::game
