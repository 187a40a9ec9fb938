#pragma once
// A tile mark that starts a curve's travel the first time the head car passes over it.

#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"

namespace tt::game {

class CurveTrigger : public Component {
    TT_COMPONENT(CurveTrigger)
public:
    int curveId = 0;
    LayerMask trainLayer;
    Vec3 halfExtents{0.6f, 1.f, 0.6f};
    bool isTriggered = false;

    void Update() override;
    void Visit(FieldVisitor& v) override {
        v("curveId", curveId);
        v("halfExtents", halfExtents);
    }
};

}  // namespace tt::game
