#pragma once
// Sits on the main camera. Every LateUpdate it runs the pipeline of every enabled virtual
// camera, makes the enabled one of highest priority live (the most recently enabled wins a
// tie) and moves its own Transform and Camera field of view to the live camera's state. A
// change of live camera blends from the previous one (or from the in-between view of an
// unfinished blend) over defaultBlend seconds.

#include "platform/camera/CameraState.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace tt {

enum class BlendCurve { Cut = 0, Linear = 1, EaseInOut = 2 };

class CameraBrain : public Component {
    TT_COMPONENT(CameraBrain)
public:
    /// Seconds of a blend between two live cameras.
    float defaultBlend = 2.f;
    BlendCurve blendCurve = BlendCurve::EaseInOut;
    /// Blends and damping run on unscaled time.
    bool ignoreTimeScale = false;

    /// The live virtual camera (the blend's destination), or null.
    VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
    bool IsBlending() const { return blendDuration_ > 0; }
    /// 0..1 progress of the current blend after the curve (1 when not blending).
    float blendWeight() const;
    /// `vcam` is live, or the camera a running blend comes from.
    bool IsLive(const VirtualCamera* vcam) const;
    /// The state given to the main camera last frame.
    const CameraState& outputState() const { return output_; }

    /// (incoming, outgoing) when the live camera changes; outgoing may be null.
    Event<VirtualCamera*, VirtualCamera*> cameraActivated;

    /// The brain of the most recently enabled live object, or null.
    static CameraBrain* Current();

    /// One update of `deltaTime` seconds (LateUpdate calls it).
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Visit(FieldVisitor& v) override;

private:
    VirtualCamera* ChooseLive() const;
    float Curve(float t) const;

    Ref<VirtualCamera> active_;
    Ref<VirtualCamera> from_;
    CameraState fromState_;  // the outgoing camera's last state (or a frozen in-between view)
    bool fromFrozen_ = false;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    CameraState output_;
    bool hasOutput_ = false;
};

}  // namespace tt
