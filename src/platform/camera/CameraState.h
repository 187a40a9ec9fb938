#pragma once
// What a virtual camera produces each frame and what the brain blends: a raw pose from the body
// and aim stages plus corrections (noise) that never feed back into the camera's own transform.

#include "platform/core/Math.h"

namespace tt {

struct CameraState {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.f;
    /// Added on top of the raw pose (noise, shakes).
    Vec3 positionCorrection{0};
    Quat rotationCorrection{1, 0, 0, 0};

    Vec3 FinalPosition() const { return position + positionCorrection; }
    Quat FinalRotation() const { return rotation * rotationCorrection; }

    /// Blend of two final states (corrections folded in), t in 0..1.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

/// The stages of a virtual camera's pipeline, in order; extensions run after each.
enum class CameraStage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };

}  // namespace tt
