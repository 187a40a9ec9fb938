/*
 * Start sets the first pose, then one of two methods does the turning: FixedUpdate when myRb is
 * set, Update when it is not. With isRotateToAngle the component disables itself instead, and the
 * turn waits for a call to RotateToTargetAngle.
 */
#include "game/elements/CustomRotator.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void CustomRotator::Visit(FieldVisitor& v) {
    v("rotSpeed", rotSpeed);
    v("startAngle", startAngle);
    v("isStartByRandomRotation", isStartByRandomRotation);
    v("isStartLocalRotation", isStartLocalRotation);
    v("isUseStartRotation", isUseStartRotation);
    v("myRb", myRb);
    v("objToRotate", objToRotate);
    v("isRotateAroundCenter", isRotateAroundCenter);
    v("centerPoint", centerPoint);
    v("isRotateToAngle", isRotateToAngle);
    v("rotateToAngle", rotateToAngle);
    v("rotateToAngleDuration", rotateToAngleDuration);
    v("rotateToAngleEase", rotateToAngleEase);
}

void CustomRotator::Start() {
    if (isRotateToAngle) {
        SetEnabled(false);
        return;
    }
    Transform* t = objToRotate.get();
    if (!t) return;
    // The random start wins over startAngle. It is added to the current rotation in whole degrees
    // from 0 to 179 per axis, while startAngle replaces the rotation and is skipped when there is
    // a body.
    if (isStartByRandomRotation) {
        const float x = static_cast<float>(Random::Range(0, 180));
        const float y = static_cast<float>(Random::Range(0, 180));
        const float z = static_cast<float>(Random::Range(0, 180));
        t->Rotate(Vec3(x, y, z), Space::Self);
    } else if (isUseStartRotation && !myRb) {
        if (isStartLocalRotation)
            t->SetLocalEulerAngles(startAngle);
        else
            t->SetEulerAngles(startAngle);
    }
}

void CustomRotator::Update() {
    if (myRb) return;
    Transform* t = objToRotate.get();
    if (!t) return;
    if (isRotateAroundCenter) {
        // rotSpeed is both the axis and, by its length, the speed: (0, 90, 0) circles the centre
        // at 90 degrees a second about y.
        if (Transform* c = centerPoint.get())
            t->RotateAround(c->position(), rotSpeed, math::Magnitude(rotSpeed) * Time::deltaTime);
    } else {
        t->Rotate(rotSpeed * Time::deltaTime, Space::Self);
    }
}

void CustomRotator::FixedUpdate() {
    Rigidbody* rb = myRb.get();
    if (!rb) return;
    // Multiplying the step on the right turns the body about its own axes, not the world's.
    rb->MoveRotation(rb->rotation() * math::Euler(rotSpeed * Time::fixedDeltaTime));
}

void CustomRotator::RotateToTargetAngle() {
    Transform* t = objToRotate.get();
    if (!t) return;
    Tweens::RotateLocal(*t, rotateToAngle, rotateToAngleDuration).SetEase(rotateToAngleEase);
}

}  // namespace tt::game
