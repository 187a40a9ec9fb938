/*
 * Turns the object towards the main camera in LateUpdate, and leaves it alone while there is none.
 */
#include "game/flow/LookAtCamera.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

void LookAtCamera::LateUpdate() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 at = cam->transform()->position();
    // Closer than about 1e-5 units there is no usable direction, so the last rotation stays.
    if (math::SqrMagnitude(at - transform()->position()) > 1e-10f) transform()->LookAt(at);
}

}  // namespace tt::game
