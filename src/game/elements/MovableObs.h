#pragma once
// Shuttles an object back and forth along a straight path with a pause at each end, moved by
// its transform or through a kinematic body, at a constant or eased speed.

#include <vector>

#include "game/elements/ObstacleMoveDir.h"
#include "platform/core/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt {
class Rigidbody;
}

namespace tt::game {

class MovableObs : public Component {
    TT_COMPONENT(MovableObs)
public:
    float distance = 5.f;
    bool isLocalMovement = false;
    ObstacleMoveDir direction = ObstacleMoveDir::FORWARD;
    float speed = 3.f;
    float speedDefault = 0.f;
    float offset = 0.f;
    Vec3 startPos{0};
    Vec3 targetPos{0};
    float delayTimeOut = 1.f;
    float delayTimeIn = 1.f;
    float delayBeforeStart = 0.f;
    float inNoiseRangeLow = 0.f;
    float inNoiseRangeUpper = 3.f;
    Ref<Transform> objectToMove;
    Ref<Rigidbody> myRigidBody;
    bool isMoveByEase = false;
    /// A curve id of EaseCurve (0..31).
    int chosenEaseType = 0;
    float easeStrength = 2.f;
    std::vector<Vec3> points;
    int targetIndex = 0;
    float totalDistance = 0.f;

    void Start() override;
    void Visit(FieldVisitor& v) override;

    /// The unit vector of `direction`, in world axes or the moving object's own.
    Vec3 DirectionVector() const;

private:
    Routine Move();
    Vec3 CurrentPosition() const;
    void Apply(Vec3 p);
};

}  // namespace tt::game
