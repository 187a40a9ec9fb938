#pragma once
// Extension that loosens a camera's attachment to its follow target: at the body stage the
// position moves only `followAttachment` of the way from the camera's previous position to the
// one the body computed (1 follows fully, 0 stays put).

#include "platform/camera/CameraExtension.h"

namespace tt {

class CameraRecomposer final : public CameraExtension {
    TT_COMPONENT(CameraRecomposer)
public:
    float followAttachment = 1.f;

    float GetFollowAttachment() const { return followAttachment; }
    void SetFollowAttachment(float a) { followAttachment = a; }

    void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                           float deltaTime) override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace tt
