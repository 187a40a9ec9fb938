#pragma once
// The player's train as the soldiers see it: it tells when it starts and stops sliding, so a
// soldier can run and idle with it without knowing the train.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace tt::game {

class TrainSignals : public Component {
public:
    Event<> movingEvent;
    Event<> stoppedEvent;
};

}  // namespace tt::game
