#pragma once
// SEED FILE from the lead so the game library builds; the army engineer owns it and replaces it.

#include "platform/scene/Component.h"

namespace tt::game {

class Stickman : public Component {
    TT_COMPONENT(Stickman)
public:
    void Celebrate() {}
};

}  // namespace tt::game
