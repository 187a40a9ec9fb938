#pragma once
// Fits the cameras to the screen's shape. The scenes are framed for a 9:16 portrait screen;
// r = (width / height) / (9 / 16) says how much wider (r > 1) or narrower (r < 1) the screen is.
// On a narrower screen the fields of view widen (or the main camera is letterboxed); on a wider
// one they may narrow. Applied when the level starts and again whenever the screen changes size.

#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"

namespace tt::game {

class CameraScale : public Component {
    TT_COMPONENT(CameraScale)
public:
    /// Width / height the scenes are designed for.
    static constexpr float kTargetAspect = 0.5625f;

    /// Adapt the listed virtual cameras instead of the main camera.
    bool isHasVirtualCam = false;
    std::vector<Ref<VirtualCamera>> myVirtualCamera;
    /// Change the field of view; otherwise a narrow screen letterboxes the main camera.
    bool isAdjustFovOnly = false;
    /// A wide screen is adapted only while limitScaleMin > 1 / r.
    bool isTargetPortrait = false;
    /// Extra factor on adapted fields of view.
    float increaseFOVfactor = 1.f;
    float limitScaleMin = 1.f;

    /// r for a screen of this size.
    static float AspectRatio(int width, int height);
    /// The factor the fields of view get on a screen of ratio `r` (1: unchanged).
    float FovFactor(float r) const;
    /// Adapts the cameras to a screen of this size, undoing the previous adaptation first.
    void Fit(int width, int height);

    void Start() override;
    void Update() override;
    void Visit(FieldVisitor& v) override;

private:
    Ref<Camera> mainCamera_;
    Vec4 designRect_{0, 0, 1, 1};
    float appliedFactor_ = 1.f;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

}  // namespace tt::game
