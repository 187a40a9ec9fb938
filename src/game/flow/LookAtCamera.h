#pragma once
// Turns its object every frame so that its forward axis points at the main camera. Runs after the
// camera brain has moved the camera (LateUpdate), so it faces this frame's view.

#include "platform/scene/Component.h"

namespace tt::game {

class LookAtCamera : public Component {
    TT_COMPONENT(LookAtCamera)
public:
    void LateUpdate() override;
};

}  // namespace tt::game
