#pragma once
// Pins a virtual camera's world x once the rig has placed it (the body stage).

#include "platform/camera/CameraExtension.h"

namespace tt::game {

class LockCameraX : public CameraExtension {
    TT_COMPONENT(LockCameraX)
public:
    float m_XPosition = 0.f;

    void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                           float deltaTime) override;
    void Visit(FieldVisitor& v) override { v("m_XPosition", m_XPosition); }
};

}  // namespace tt::game
