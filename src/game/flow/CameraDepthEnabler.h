#pragma once
// Switches the depth texture of the camera on its object: on when RenderDepth is set, off when
// not. Applied whenever the component is enabled and whenever RenderDepth changes.

#include "platform/scene/Component.h"

namespace tt::game {

class CameraDepthEnabler : public Component {
    TT_COMPONENT(CameraDepthEnabler)
public:
    bool RenderDepth = true;

    void OnEnable() override { Apply(); }
    void Update() override {
        if (RenderDepth != applied_) Apply();
    }
    void Visit(FieldVisitor& v) override { v("RenderDepth", RenderDepth); }

private:
    void Apply();
    bool applied_ = false;
};

}  // namespace tt::game
