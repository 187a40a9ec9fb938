/*
 * Small null-tolerant helpers through which the game flow finds the live virtual camera and sets
 * its shake, so callers need no checks of their own.
 */
#include "game/flow/CameraRigControl.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

void SetCameraNoiseGain(GameObject* cameraObject, float gain) {
    if (!cameraObject) return;
    if (auto* vcam = cameraObject->GetComponent<VirtualCamera>()) vcam->SetNoiseAmplitudeGain(gain);
}

GameObject* LiveVirtualCamera(GameObject* brainObject) {
    // Falls back to the current brain just for a null object; an object without a brain gives
    // null.
    CameraBrain* brain = brainObject ? brainObject->GetComponent<CameraBrain>() : CameraBrain::Current();
    if (!brain) return nullptr;
    VirtualCamera* live = brain->ActiveVirtualCamera();
    return live ? live->gameObject() : nullptr;
}

}  // namespace tt::game
