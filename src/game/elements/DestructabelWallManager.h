#pragma once
// Watches the groups of pieces of one destructible wall: every child of the wall's root but the
// first is a group, cleared when only its one non-piece child is left. Clears at most one group a
// frame and tells the train when the last one is gone.

#include <vector>

#include "game/crowd/TrainWall.h"
#include "game/shared/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class DestructabelWallManager : public TrainWall {
    TT_COMPONENT(DestructabelWallManager)
public:
    Ref<Transform> endDestination;
    Ref<Transform> leaderDestination;
    MoveDirection successDirection = MoveDirection::UP;
    MoveDirection rollBackDirection = MoveDirection::DOWN;
    std::vector<Ref<Transform>> partsParents;

    Transform* EndDestination() const override { return endDestination.get(); }
    Transform* LeaderDestination() const override { return leaderDestination.get(); }
    MoveDirection SuccessDirection() const override { return successDirection; }
    MoveDirection RollBackDirection() const override { return rollBackDirection; }
    MoveDirection ThroughDirection() const override;

    void Start() override;
    void Update() override;
    void Visit(FieldVisitor& v) override;

    bool IsBroken() const { return isBroken; }

private:
    bool isBroken = false;
};

}  // namespace tt::game
