#pragma once
// On a wall piece of a level: the piece is mirrored across x = 0 when it is created.

#include "platform/scene/Component.h"

namespace tt::game {

class WallManager : public Component {
    TT_COMPONENT(WallManager)
public:
    void Awake() override { FlipMe(); }
    void FlipMe();
};

}  // namespace tt::game
