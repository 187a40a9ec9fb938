#pragma once
// A destructible wall as the train reads it: the train stops in front of it, and the wall's end
// point is where the army arrives once it breaks through. It may face any of the four ways.

#include "game/shared/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class TrainWall : public Component {
public:
    virtual Transform* EndDestination() const = 0;
    /// Where the leaders stand while the others break through.
    virtual Transform* LeaderDestination() const = 0;
    /// Directions of the train's jump after a break and after a failed attempt.
    virtual MoveDirection SuccessDirection() const = 0;
    virtual MoveDirection RollBackDirection() const = 0;
    /// The way the army runs through it, met from the opposite side: the way it faces.
    virtual MoveDirection ThroughDirection() const = 0;
};

}  // namespace tt::game
