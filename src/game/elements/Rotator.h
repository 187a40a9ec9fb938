#pragma once
// Spins an object about its own axes or the world axes while active.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt::game {

class Rotator : public Component {
    TT_COMPONENT(Rotator)
public:
    /// Degrees per second per unit of speed.
    Vec3 rotateVector{0};
    float speed = 0.f;
    bool selfRotation = false;
    bool isActive = true;

    void Update() override;
    void Visit(FieldVisitor& v) override {
        v("rotateVector", rotateVector);
        v("speed", speed);
        v("selfRotation", selfRotation);
        v("isActive", isActive);
    }
};

}  // namespace tt::game
