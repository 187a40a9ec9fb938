#pragma once
// A destructible wall as the train reads it: the train stops in front of it, and the wall's end
// point is where the army arrives once it breaks through.

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class TrainWall : public Component {
public:
    virtual Transform* EndDestination() const = 0;
};

}  // namespace tt::game
