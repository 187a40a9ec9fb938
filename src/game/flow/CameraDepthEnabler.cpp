/*
 * Copies RenderDepth to the camera and remembers it in applied_, so Update writes again just after
 * a change.
 */
#include "game/flow/CameraDepthEnabler.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

void CameraDepthEnabler::Apply() {
    applied_ = RenderDepth;
    if (auto* cam = gameObject()->GetComponent<Camera>()) cam->depthTextureMode = RenderDepth;
}

}  // namespace tt::game
