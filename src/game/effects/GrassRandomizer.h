#pragma once
// Gives each blade of a grass tuft its own height and the tuft a random turn, once at level start.

#include "platform/scene/Component.h"

namespace tt::game {

class GrassRandomizer : public Component {
    TT_COMPONENT(GrassRandomizer)
public:
    void Start() override;
};

}  // namespace tt::game
