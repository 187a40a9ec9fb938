/*
 * Interpolates two poses with their corrections already applied, leaving the result's own
 * corrections neutral so that they are not added twice.
 */
#include "platform/camera/CameraState.h"

namespace tt {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState out;
    out.position = math::LerpUnclamped(a.FinalPosition(), b.FinalPosition(), t);
    out.rotation = math::Slerp(a.FinalRotation(), b.FinalRotation(), t);
    out.fieldOfView = math::LerpUnclamped(a.fieldOfView, b.fieldOfView, t);
    return out;
}

}  // namespace tt
