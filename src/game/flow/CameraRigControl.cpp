#include "game/flow/CameraRigControl.h"

#include "platform/scene/GameObject.h"

namespace tt::game {

// Filled in against the camera module as soon as it lands.
void SetCameraNoiseGain(GameObject*, float) {}
GameObject* LiveVirtualCamera(GameObject*) {
    return nullptr;
}

}  // namespace tt::game
