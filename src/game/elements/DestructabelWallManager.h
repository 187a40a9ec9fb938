#pragma once
// Watches the groups of pieces of one destructible wall.
// Only what the train reads is here so far; the wall's own behaviour comes with the walls work.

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

    Transform* EndDestination() const override { return endDestination.get(); }

    void Visit(FieldVisitor& v) override {
        v("endDestination", endDestination);
        v("leaderDestination", leaderDestination);
        v("successDirection", successDirection);
        v("rollBackDirection", rollBackDirection);
    }
};

}  // namespace tt::game
