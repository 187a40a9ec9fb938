#pragma once
// Pins a virtual camera's world z at the body stage of the rig.

#include "platform/camera/CameraAxisLock.h"

namespace tt::game {

class LockCameraZ : public CameraAxisLock {
    TT_COMPONENT(LockCameraZ)
public:
    float m_ZPosition = 10.f;

    LockCameraZ() : CameraAxisLock(2) {}
    void Visit(FieldVisitor& v) override { v("m_ZPosition", m_ZPosition); }

protected:
    float PinnedValue() const override { return m_ZPosition; }
};

}  // namespace tt::game
