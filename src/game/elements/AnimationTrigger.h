#pragma once
// Forwards the hit moment of a giant's sword animation to the giant.

#include <string_view>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/scene/Component.h"

namespace tt::game {

class Stickman;

class AnimationTrigger : public Component, public AnimationEventReceiver {
    TT_COMPONENT(AnimationTrigger)
public:
    Ref<Stickman> connectedStickman;

    /// Called by the giant's sword animation at the moment of impact.
    void GiantSwordHit();
    void OnAnimationEvent(std::string_view function) override;
    void Visit(FieldVisitor& v) override { v("connectedStickman", connectedStickman); }
};

}  // namespace tt::game
