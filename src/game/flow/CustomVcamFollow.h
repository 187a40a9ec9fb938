#pragma once
// Lets the player camera follow its target loosely: the camera's recomposer is left detached
// (follow attachment 0) while the target stays inside a band of distances along the world z axis,
// and is attached for a second when the target leaves the band or when a pull-in is requested.
// Sits on an object of its own, so switching the virtual cameras on and off does not end its
// routine.

#include "platform/camera/CameraRecomposer.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class CustomVcamFollow : public Component {
    TT_COMPONENT(CustomVcamFollow)
public:
    Ref<VirtualCamera> myVcam;
    Ref<CameraRecomposer> myRecomposer;
    /// Camera-to-target distance along world z inside which the camera is left alone.
    float followLowerBound = 6.f;
    float followUpperBound = 10.f;
    /// Camera-to-target distance along world x at which the camera is pulled in too (0: never),
    /// so that a slide across the grid does not leave the screen.
    float followSideBound = 0.f;
    /// The camera's follow target, taken when the level starts and again a second later.
    Ref<Transform> followTarget;
    /// A pull-in request, served at the next frame check.
    bool forceFollow = false;

    /// Asks for a pull-in: the camera follows closely for a second.
    void ForceFollow() { forceFollow = true; }
    /// The target is outside the band (false without a camera or a target).
    bool IsOutsideBand() const;

    void Start() override;
    void Visit(FieldVisitor& v) override;

private:
    Routine Follow();
    void SetAttachment(float a);
};

}  // namespace tt::game
