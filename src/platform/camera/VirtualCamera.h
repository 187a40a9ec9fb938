#pragma once
// A virtual camera: a recipe for where the real camera should be. Each frame the brain runs its
// pipeline: Body (follow the target at an offset with per-axis damping), Aim (look at the
// look-at target), Noise (a seeded shake scaled by noiseAmplitudeGain), Finalize; the
// extensions on its object run after each stage. The raw pose (without noise) is written to
// the camera's own transform; the brain moves the main camera to the live camera's state.

#include <cstdint>
#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt {

/// Frame in which the follow offset and the damping axes are expressed.
enum class BindingMode {
    WorldSpace = 0,      // world axes
    LockToTarget = 1,    // the target's rotation
    LockToTargetYaw = 2  // the target's heading only (world up kept)
};

class VirtualCamera : public Component {
    TT_COMPONENT(VirtualCamera)
public:
    /// The enabled camera with the highest priority is live; the most recently enabled wins a tie.
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    /// Camera position relative to the follow target, in the binding frame.
    Vec3 followOffset{0, 0, -10};
    BindingMode bindingMode = BindingMode::WorldSpace;
    /// Seconds to close most (99%) of the gap to the follow point, per axis of the binding
    /// frame; 0 follows rigidly.
    Vec3 damping{1, 1, 1};
    /// Seconds to turn most of the way to the look-at target; 0 aims rigidly.
    float aimDamping = 0.f;
    /// Vertical field of view in degrees.
    float fieldOfView = 60.f;

    /// Shake strength: 0 is still, 1 is the profile below.
    float noiseAmplitudeGain = 0.f;
    /// Shake speed multiplier.
    float noiseFrequencyGain = 1.f;
    /// Shake profile at gain 1: position (units, camera axes) and rotation (degrees, pitch/yaw/roll).
    Vec3 noisePositionAmplitude{0.05f, 0.05f, 0.03f};
    Vec3 noiseRotationAmplitude{0.6f, 0.6f, 0.3f};
    /// Main frequency of the shake in hertz.
    float noiseFrequency = 6.f;
    /// Same seed, same shake.
    int noiseSeed = 1;

    // Plain accessors, for tweens and bindings.
    float GetFieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float f) { fieldOfView = f; }
    float GetNoiseAmplitudeGain() const { return noiseAmplitudeGain; }
    void SetNoiseAmplitudeGain(float g) { noiseAmplitudeGain = g; }
    Transform* GetFollow() const { return follow.get(); }
    void SetFollow(Transform* t) { follow = t; }
    Transform* GetLookAt() const { return lookAt.get(); }
    void SetLookAt(Transform* t) { lookAt = t; }

    /// Live on the current brain (or the camera it blends from).
    bool IsLive() const;
    /// The next update snaps to its targets without damping.
    void InvalidatePreviousState() { previousValid_ = false; }
    /// The state of the last update (during the pipeline: of the previous frame).
    const CameraState& state() const { return state_; }

    /// Runs the pipeline for a frame of `deltaTime` seconds (the brain calls it once a frame).
    void UpdateCameraState(float deltaTime);

    /// Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<VirtualCamera*>& All();
    /// Grows each time the camera is enabled; the larger value is the more recent.
    uint64_t activationStamp() const { return activationStamp_; }

    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;

private:
    Quat BindingRotation() const;
    void RunExtensions(CameraStage stage, CameraState& s, float dt);
    Vec3 NoiseSample(int channel) const;

    CameraState state_;
    bool previousValid_ = false;
    float noiseTime_ = 0;
    uint64_t activationStamp_ = 0;
};

}  // namespace tt
