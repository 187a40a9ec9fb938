#pragma once
// The two things the flow asks of the camera rig: the live virtual camera and its shake gain.

namespace tt {
class GameObject;
}

namespace tt::game {

/// Sets the noise amplitude gain of the virtual camera on `cameraObject` (no camera: nothing).
void SetCameraNoiseGain(GameObject* cameraObject, float gain);
/// The object of the virtual camera the brain on `brainObject` has live, or null.
GameObject* LiveVirtualCamera(GameObject* brainObject);

}  // namespace tt::game
