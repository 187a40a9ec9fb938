#pragma once
// Pins a virtual camera's world y at the body stage of the rig.

#include "platform/camera/CameraAxisLock.h"

namespace tt::game {

class LockCameraY : public CameraAxisLock {
    TT_COMPONENT(LockCameraY)
public:
    float m_YPosition = 10.f;

    LockCameraY() : CameraAxisLock(1) {}
    void Visit(FieldVisitor& v) override { v("m_YPosition", m_YPosition); }

protected:
    float PinnedValue() const override { return m_YPosition; }
};

}  // namespace tt::game
