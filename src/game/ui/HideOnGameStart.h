#pragma once
// Shrinks its object away and removes it the first time the run starts.

#include "platform/scene/Component.h"

namespace tt::game {

class HideOnGameStart : public Component {
    TT_COMPONENT(HideOnGameStart)
public:
    void Update() override;

private:
    bool done_ = false;
};

}  // namespace tt::game
