#pragma once
// Pins a virtual camera's world x at the body stage of the rig.

#include "platform/camera/CameraAxisLock.h"

namespace tt::game {

class LockCameraX : public CameraAxisLock {
    TT_COMPONENT(LockCameraX)
public:
    float m_XPosition = 0.f;

    LockCameraX() : CameraAxisLock(0) {}
    void Visit(FieldVisitor& v) override { v("m_XPosition", m_XPosition); }

protected:
    float PinnedValue() const override { return m_XPosition; }
};

}  // namespace tt::game
