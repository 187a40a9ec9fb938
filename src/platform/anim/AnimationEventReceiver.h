#pragma once
// Implemented by a component (next to its Component base) that takes animation events from the
// Animator on the same object: `class AnimationTrigger : public Component,
// public AnimationEventReceiver`.

#include <string_view>

namespace tt {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    /// `function` is the event's name, e.g. "GiantSwordHit".
    virtual void OnAnimationEvent(std::string_view function) = 0;
};

}  // namespace tt
