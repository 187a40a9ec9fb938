#pragma once
// A killing volume: a soldier whose collider enters its trigger dies, but only during the run.

#include "platform/scene/Component.h"

namespace tt::game {

class Obstacle : public Component {
    TT_COMPONENT(Obstacle)
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tt::game
