/*
 * Start launches one endless routine that moves the recomposer's attachment between loose and
 * tight. Each pass serves a pending request first, then checks the band, then yields a frame.
 */
#include "game/flow/CustomVcamFollow.h"

#include <cmath>

#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"

namespace tt::game {

void CustomVcamFollow::Visit(FieldVisitor& v) {
    v("myVcam", myVcam);
    v("myRecomposer", myRecomposer);
    v("followLowerBound", followLowerBound);
    v("followUpperBound", followUpperBound);
    v("followSideBound", followSideBound);
}

void CustomVcamFollow::Start() {
    if (VirtualCamera* cam = myVcam.get()) followTarget = cam->GetFollow();
    StartRoutine(*this, Follow(), "Follow");
}

void CustomVcamFollow::SetAttachment(float a) {
    if (CameraRecomposer* r = myRecomposer.get()) r->SetFollowAttachment(a);
}

bool CustomVcamFollow::IsOutsideBand() const {
    const VirtualCamera* cam = myVcam.get();
    const Transform* target = followTarget.get();
    if (!cam || !target) return false;
    const Vec3 gap = target->position() - cam->transform()->position();
    const float d = std::fabs(gap.z);
    // The bounds themselves count as outside: with 6 and 10, a distance of exactly 6 or 10
    // triggers a pull-in.
    if (d >= followUpperBound || d <= followLowerBound) return true;
    return followSideBound > 0 && std::fabs(gap.x) >= followSideBound;
}

Routine CustomVcamFollow::Follow() {
    SetAttachment(0.f);
    co_await Seconds(1.f);
    // Read again to pick up a target assigned to the camera during the first second.
    if (VirtualCamera* cam = myVcam.get()) followTarget = cam->GetFollow();
    for (;;) {
        if (forceFollow) {
            // Cleared before the wait, so a request made during this pull-in is kept for the next
            // pass.
            forceFollow = false;
            SetAttachment(0.95f);
            co_await Seconds(1.f);
            SetAttachment(0.f);
        }
        if (IsOutsideBand()) {
            SetAttachment(1.f);
            co_await Seconds(1.f);
            SetAttachment(0.f);
        }
        // Without this yield a pass with nothing to do would loop forever inside one frame.
        co_await NextFrame();
    }
}

}  // namespace tt::game
