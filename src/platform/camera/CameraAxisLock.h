#pragma once
// An extension that pins one world coordinate of a virtual camera right after the body stage, so
// the aim, the noise and the brain all start from the pinned position. A subclass names the axis
// and holds the pinned value.

#include "platform/camera/CameraExtension.h"

namespace tt {

class CameraAxisLock : public CameraExtension {
public:
    void PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& state, float) final {
        if (stage == CameraStage::Body) state.position[axis_] = PinnedValue();
    }

protected:
    /// `axis`: 0 x, 1 y, 2 z.
    explicit CameraAxisLock(int axis) : axis_(axis) {}
    virtual float PinnedValue() const = 0;

private:
    int axis_;
};

}  // namespace tt
