/*
 * Holds back the body stage's movement by a clamped fraction.
 */
#include "platform/camera/CameraRecomposer.h"

#include "platform/camera/VirtualCamera.h"

namespace tt {

void CameraRecomposer::PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                         float deltaTime) {
    // A snap skips this. Otherwise vcam.state() is still the previous frame: from 0 towards 10
    // with attachment 0.25 gives 2.5.
    if (stage != CameraStage::Body || deltaTime < 0) return;
    state.position =
        math::LerpUnclamped(vcam.state().position, state.position, math::Clamp01(followAttachment));
}

void CameraRecomposer::Visit(FieldVisitor& v) {
    v("followAttachment", followAttachment);
}

}  // namespace tt
