#pragma once
// A component on a virtual camera's object that adjusts the camera's state after a pipeline
// stage (coordinate locks at the body stage, follow attachment, ...). Extensions run in the
// order of the object's components.

#include "platform/camera/CameraState.h"
#include "platform/scene/Component.h"

namespace tt {

class VirtualCamera;

class CameraExtension : public Component {
public:
    /// Called after `stage` with the state so far. `deltaTime` < 0 means there is no valid
    /// previous frame (the camera was just enabled or told to snap): do not damp or lerp.
    virtual void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                   float deltaTime) = 0;
};

}  // namespace tt
