#pragma once
// Colours a gate by its kind when the level starts it: positive gates (multiply, add) blue-green,
// negative ones (subtract, divide) red. The sign on the gate still tells the kind on its own.
// Put it before the MultiplierTrigger on the gate's object, so the height levels take the colour.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt::game {

class GateLook : public Component {
    TT_COMPONENT(GateLook)
public:
    Color positiveColor{0.1f, 0.78f, 0.72f, 0.55f};
    Color negativeColor{0.92f, 0.2f, 0.18f, 0.55f};

    void Start() override;
    void Visit(FieldVisitor& v) override {
        v("positiveColor", positiveColor);
        v("negativeColor", negativeColor);
    }
};

}  // namespace tt::game
