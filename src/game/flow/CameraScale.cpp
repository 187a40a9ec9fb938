/*
 * Start finds the main camera, remembers its viewport and calls Fit; Update calls Fit again when
 * the screen size differs from the one last fitted. Fit turns the size into a ratio, the ratio
 * into a factor, and applies the factor relative to the one already in force.
 */
#include "game/flow/CameraScale.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

namespace {
float Fov(float fov) {
    return std::clamp(fov, 1.f, 179.f);
}
}  // namespace

void CameraScale::Visit(FieldVisitor& v) {
    v("isHasVirtualCam", isHasVirtualCam);
    v("myVirtualCamera", myVirtualCamera);
    v("isAdjustFovOnly", isAdjustFovOnly);
    v("isTargetPortrait", isTargetPortrait);
    v("increaseFOVfactor", increaseFOVfactor);
    v("limitScaleMin", limitScaleMin);
}

float CameraScale::AspectRatio(int width, int height) {
    // A screen without a size counts as the design shape, which also avoids dividing by zero.
    if (width <= 0 || height <= 0) return 1.f;
    return static_cast<float>(width) / static_cast<float>(height) / kTargetAspect;
}

// With increaseFOVfactor 1, r = 0.8 gives 0.9 / 0.8 = 1.125. At r = 1.25 the result is 0.8 without
// isTargetPortrait; with it and limitScaleMin 1, it is 1.125 / 1.25 = 0.9.
float CameraScale::FovFactor(float r) const {
    if (!isAdjustFovOnly) return 1.f;
    const float a = (r + 1.f) * 0.5f;
    if (r < 1.f) return increaseFOVfactor * a / r;
    if (!isTargetPortrait) return 1.f / r;
    return limitScaleMin > 1.f / r ? a / r * increaseFOVfactor : 1.f;
}

void CameraScale::Start() {
    if (GameObject* go = FindWithTag("MainCamera"))
        if (auto* cam = go->GetComponent<Camera>()) {
            cam->eventMask = LayerMask::None();
            mainCamera_ = cam;
            // Saved before the first Fit, which may overwrite the viewport.
            designRect_ = cam->rect;
        }
    Fit(Screen::width, Screen::height);
}

void CameraScale::Update() {
    if (Screen::width != fittedWidth_ || Screen::height != fittedHeight_) Fit(Screen::width, Screen::height);
}

void CameraScale::Fit(int width, int height) {
    fittedWidth_ = width;
    fittedHeight_ = height;
    const float r = AspectRatio(width, height);
    if (r < 1.f) Log::Info("width is less");
    Camera* main = mainCamera_.get();

    const float factor = FovFactor(r);
    // Relative to what is there now, so that what the level did to a field of view since (the bonus
    // phase widens one) survives a resize.
    const float change = factor / appliedFactor_;
    // Going from a factor of 1.2 to 0.9 multiplies the current field of view by 0.75.
    appliedFactor_ = factor;
    if (isHasVirtualCam) {
        for (auto& ref : myVirtualCamera)
            if (VirtualCamera* v = ref.get()) v->fieldOfView = Fov(v->fieldOfView * change);
    } else if (main) {
        main->fieldOfView = Fov(main->fieldOfView * change);
    }

    if (!main) return;
    // At r = 0.8 the picture takes 0.8 of the height, with a bar of 0.1 above and below.
    if (r < 1.f && !isAdjustFovOnly)
        main->rect = Vec4(0.f, (1.f - r) * 0.5f, 1.f, r);
    else
        main->rect = designRect_;
}

}  // namespace tt::game
