#pragma once
// Spins an object about its own axes at a steady rate.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt::game {

class Rotate : public Component {
    TT_COMPONENT(Rotate)
public:
    float speed = 0.f;
    /// Degrees per second per unit of speed.
    Vec3 eulerAngles{0};

    void Update() override;
    void Visit(FieldVisitor& v) override {
        v("speed", speed);
        v("eulerAngles", eulerAngles);
    }
};

}  // namespace tt::game
