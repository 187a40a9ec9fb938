#include "game/elements/AnimationTrigger.h"

#include "game/units/Stickman.h"

namespace tt::game {

namespace {

// The giant's hit lands with the combat work; until Stickman offers it the event is dropped.
template <class S>
void CallGiantHit(S& giant) {
    if constexpr (requires { giant.GiantHit(); }) giant.GiantHit();
}

}  // namespace

void AnimationTrigger::GiantSwordHit() {
    if (Stickman* giant = connectedStickman.get()) CallGiantHit(*giant);
}

void AnimationTrigger::OnAnimationEvent(std::string_view function) {
    if (function == "GiantSwordHit") GiantSwordHit();
}

}  // namespace tt::game
