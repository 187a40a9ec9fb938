/*
 * Start works out the two ends of the path once and launches Move, which steps towards
 * points[targetIndex], pauses there and flips the index. CurrentPosition and Apply hide whether
 * the body or the transform is moved; the body is preferred when there is one. Direction, distance
 * and offset are read in Start, so later changes to them do not alter the path.
 */
#include "game/elements/MovableObs.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/tween/Ease.h"

namespace tt::game {

void MovableObs::Visit(FieldVisitor& v) {
    v("distance", distance);
    v("isLocalMovement", isLocalMovement);
    v("direction", direction);
    v("speed", speed);
    v("offset", offset);
    v("delayTimeOut", delayTimeOut);
    v("delayTimeIn", delayTimeIn);
    v("delayBeforeStart", delayBeforeStart);
    v("inNoiseRangeLow", inNoiseRangeLow);
    v("inNoiseRangeUpper", inNoiseRangeUpper);
    v("objectToMove", objectToMove);
    v("myRigidBody", myRigidBody);
    v("isMoveByEase", isMoveByEase);
    v("chosenEaseType", chosenEaseType);
    v("easeStrength", easeStrength);
}

Vec3 MovableObs::DirectionVector() const {
    if (isLocalMovement) {
        // The body's axes come before those of objectToMove. With neither set, local mode falls
        // through to the world axes below.
        const Transform* t = myRigidBody ? myRigidBody->transform() : objectToMove.get();
        if (t) {
            switch (direction) {
                case ObstacleMoveDir::FORWARD:
                    return t->forward();
                case ObstacleMoveDir::BACKWARD:
                    return -t->forward();
                case ObstacleMoveDir::LEFT:
                    return -t->right();
                case ObstacleMoveDir::RIGHT:
                    return t->right();
                case ObstacleMoveDir::UP:
                    return t->up();
                case ObstacleMoveDir::DOWN:
                    return -t->up();
            }
        }
    }
    switch (direction) {
        case ObstacleMoveDir::FORWARD:
            return {0, 0, 1};
        case ObstacleMoveDir::BACKWARD:
            return {0, 0, -1};
        case ObstacleMoveDir::LEFT:
            return {-1, 0, 0};
        case ObstacleMoveDir::RIGHT:
            return {1, 0, 0};
        case ObstacleMoveDir::UP:
            return {0, 1, 0};
        case ObstacleMoveDir::DOWN:
            return {0, -1, 0};
    }
    return {0, 0, 1};
}

// Runs at Start rather than at creation, so that fields a level file sets after spawning apply.
void MovableObs::Start() {
    Transform* t = objectToMove.get();
    if (!t) return;
    // Taken before the offset is applied, so the offset moves the object along the path but not
    // the path's ends. With distance 5 and offset 2 the ends lie at 0 and 5 and the object begins
    // at 2. As targetIndex starts at 0, its first leg leads back to 0.
    startPos = t->position();
    points = {startPos, startPos};
    // Drawn once, so the pause stays the same in each cycle. The defaults give 1 to 4 s at the
    // start end.
    delayTimeIn += Random::Range(inNoiseRangeLow, inNoiseRangeUpper);
    const Vec3 d = DirectionVector();
    t->SetPosition(t->position() + d * offset);
    targetPos = startPos + d * distance;
    points[1] = targetPos;
    totalDistance = math::Distance(startPos, targetPos);
    // Kept because easing overwrites speed in every step.
    speedDefault = speed;
    StartRoutine(*this, Move(), "Move");
}

Vec3 MovableObs::CurrentPosition() const {
    if (Rigidbody* rb = myRigidBody.get()) return rb->position();
    return objectToMove ? objectToMove->position() : Vec3(0);
}

void MovableObs::Apply(Vec3 p) {
    if (Rigidbody* rb = myRigidBody.get())
        rb->MovePosition(p);
    else if (Transform* t = objectToMove.get())
        t->SetPosition(p);
}

Routine MovableObs::Move() {
    if (delayBeforeStart > 0.f) co_await Seconds(delayBeforeStart);
    // Ends when objectToMove is gone, even if a body does the moving.
    while (objectToMove) {
        const Vec3 p = points[static_cast<size_t>(targetIndex)];
        const Vec3 current = CurrentPosition();
        if (isMoveByEase) {
            // Falls from 1 at the far end to 0 at the target; the test avoids dividing by zero on
            // a path without length. With speed 3 and easeStrength 2 the curve works between 1.5
            // and 3.
            const float remaining = totalDistance > 0.f ? math::Distance(current, p) / totalDistance : 0.f;
            speed = EvaluateEaseCurve(chosenEaseType, speedDefault / easeStrength, speedDefault, remaining);
        }
        const Vec3 next = math::MoveTowards(current, p, speed * Time::deltaTime);
        Apply(next);
        // The exact comparison relies on MoveTowards returning p itself once the step covers what
        // is left.
        if (next == p) {
            // Index 0 is the start end and waits delayTimeIn; index 1 is the far end and waits
            // delayTimeOut.
            co_await Seconds(targetIndex == 0 ? delayTimeIn : delayTimeOut);
            targetIndex = (targetIndex + 1) % 2;
        }
        co_await NextFrame();
    }
}

}  // namespace tt::game
