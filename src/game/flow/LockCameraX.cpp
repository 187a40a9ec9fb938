/*
 * Overwrites the camera's x with m_XPosition at the Body stage only; y and z pass through.
 */
#include "game/flow/LockCameraX.h"

namespace tt::game {

void LockCameraX::PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& state, float) {
    if (stage == CameraStage::Body) state.position.x = m_XPosition;
}

}  // namespace tt::game
