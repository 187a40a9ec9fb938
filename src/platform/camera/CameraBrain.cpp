/*
 * Advances the virtual cameras, chooses the live one, starts a blend when the choice changes and
 * writes the result to this object. Enabled brains share one list whose last entry is the current
 * one. The state written last is kept in output_, so a later change of camera can start from the
 * picture on screen.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace tt {

namespace {
std::vector<CameraBrain*>& Brains() {
    static std::vector<CameraBrain*> all;
    return all;
}
}  // namespace

CameraBrain* CameraBrain::Current() {
    return Brains().empty() ? nullptr : Brains().back();
}

void CameraBrain::OnEnable() {
    Brains().push_back(this);
}

// Brains may be disabled in any order; when the current one goes, the one enabled latest among the
// rest takes over.
void CameraBrain::OnDisable() {
    std::erase(Brains(), this);
}

void CameraBrain::LateUpdate() {
    ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime);
}

float CameraBrain::Curve(float t) const {
    t = math::Clamp01(t);
    switch (blendCurve) {
        case BlendCurve::Cut:
            return 1.f;
        case BlendCurve::Linear:
            return t;
        case BlendCurve::EaseInOut:
            // Smoothstep: the slope is zero at both ends, and t = 0.25 gives 0.0625 * 2.5, about
            // 0.156.
            return t * t * (3.f - 2.f * t);
    }
    return t;
}

float CameraBrain::blendWeight() const {
    return blendDuration_ > 0 ? Curve(blendElapsed_ / blendDuration_) : 1.f;
}

bool CameraBrain::IsLive(const VirtualCamera* vcam) const {
    if (!vcam) return false;
    if (active_.get() == vcam) return true;
    return IsBlending() && !fromFrozen_ && from_.get() == vcam;
}

VirtualCamera* CameraBrain::ChooseLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::All()) {
        if (!v->isActiveAndEnabled() || v->gameObject()->isDestroyed()) continue;
        // Stamps differ between cameras, so the winner does not depend on list order: priorities
        // 10, 10, 5 with stamps 3, 7, 9 pick stamp 7.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    // Several brains share the cameras: only the current one runs their pipelines.
    if (Current() == this || !Current()) {
        // Iterates a copy, because enabling or disabling a camera during an update changes All()
        // and would invalidate its iterators.
        std::vector<Ref<VirtualCamera>> cams(VirtualCamera::All().begin(), VirtualCamera::All().end());
        for (auto& r : cams)
            if (VirtualCamera* v = r.get(); v && v->isActiveAndEnabled()) v->UpdateCameraState(deltaTime);
    }

    VirtualCamera* live = ChooseLive();
    VirtualCamera* previous = active_.get();
    if (live != previous) {
        // Before the first output there is nothing to blend from, so the first live camera cuts
        // in.
        if (live && hasOutput_ && blendCurve != BlendCurve::Cut && defaultBlend > 0) {
            // Blend from what the screen shows now: the outgoing camera, or the in-between view
            // of an unfinished blend (or of a camera that is gone), frozen.
            if (previous && !IsBlending()) {
                from_ = previous;
                fromState_ = previous->state();
                fromFrozen_ = false;
            } else {
                // With from_ null, the refresh further down leaves fromState_ untouched and the
                // picture does not jump.
                from_ = nullptr;
                fromState_ = output_;
                fromFrozen_ = true;
            }
            blendElapsed_ = 0;
            blendDuration_ = defaultBlend;
        } else {
            blendElapsed_ = blendDuration_ = 0;
            from_ = nullptr;
            fromFrozen_ = false;
        }
        // Set before the event so that listeners already see the new camera as active.
        active_ = live;
        if (live) cameraActivated.Invoke(live, previous);
    }
    // Without a live camera the transform and output_ stay as they were, and the next camera
    // blends from that view.
    if (!live) return;

    CameraState out = live->state();
    if (IsBlending()) {
        blendElapsed_ += deltaTime;
        if (VirtualCamera* f = from_.get(); f && f->isActiveAndEnabled())
            fromState_ = f->state();  // the outgoing camera keeps moving during the blend
        // On the finishing frame out is already the live state, so the blend ends exactly on it.
        if (blendElapsed_ >= blendDuration_) {
            blendElapsed_ = blendDuration_ = 0;
            from_ = nullptr;
            fromFrozen_ = false;
        } else {
            out = CameraState::Lerp(fromState_, live->state(), Curve(blendElapsed_ / blendDuration_));
        }
    }
    output_ = out;
    hasOutput_ = true;

    Transform* t = transform();
    t->SetPositionAndRotation(out.FinalPosition(), out.FinalRotation());
    if (auto* cam = gameObject()->GetComponent<Camera>()) cam->fieldOfView = out.fieldOfView;
}

void CameraBrain::Visit(FieldVisitor& v) {
    v("defaultBlend", defaultBlend);
    // The enum travels as an int and is copied back in case the visitor changed it.
    int curve = static_cast<int>(blendCurve);
    v("blendCurve", curve);
    blendCurve = static_cast<BlendCurve>(curve);
    v("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace tt
