#pragma once
// One tail car of the train: steps into the tile the head hands it, with the head's step duration
// and ease, and carries its own troops holder.

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace tt {
class NavMeshAgent;
}

namespace tt::game {

class TroopsHolder;

class Follower : public Component {
    TT_COMPONENT(Follower)
public:
    Ref<Transform> lastPointOnMap;
    Ref<Transform> currentPointOnMap;
    Ref<TroopsHolder> myTroopsHolder;
    Ref<NavMeshAgent> myNavMeshAgent;
    bool isMoving = false;

    void Start() override;
    void Visit(FieldVisitor& v) override;

    void SetNewDestination(Transform* nextDestination, bool isSudden);
    Routine MoveOnMap(bool isSudden);
    Routine MoveOnMapNavMesh(bool isSudden);
    /// Ends a step where the car is now (a car that leaves the train keeps the spot it was given).
    void StopStep();

private:
    Tween stepTween_;
};

}  // namespace tt::game
