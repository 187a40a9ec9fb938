#pragma once
// Makes an object pulse: its scale swings up and back forever, starting at a random moment so
// that neighbours pulse out of step.

#include "platform/scene/Component.h"

namespace tt::game {

class ScaleLoop : public Component {
    TT_COMPONENT(ScaleLoop)
public:
    float upperScaleFactor = 1.1f;
    float loopTime = 1.f;

    void Start() override;
    void Visit(FieldVisitor& v) override {
        v("upperScaleFactor", upperScaleFactor);
        v("loopTime", loopTime);
    }
};

}  // namespace tt::game
