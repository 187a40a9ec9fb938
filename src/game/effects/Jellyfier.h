#pragma once
// Makes a solid-looking object wobble like jelly when it is pressed.
// The press entry point is declared here; the wobble itself comes with the jelly mesh work.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt::game {

class Jellyfier : public Component {
    TT_COMPONENT(Jellyfier)
public:
    /// Wakes the wobble for 3 s and presses at `point`.
    void ApplyPressureToPointCustom(Vec3 point, float pressure);
};

}  // namespace tt::game
