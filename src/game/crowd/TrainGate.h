#pragma once
// A gate on the track as the train reads it while it slides: a subtracting gate makes the train
// slow down and wait for its cars to refill.

#include "platform/scene/Component.h"

namespace tt::game {

class TrainGate : public Component {
public:
    virtual bool IsSubtractor() const = 0;
};

}  // namespace tt::game
