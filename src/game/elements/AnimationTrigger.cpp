#include "game/elements/AnimationTrigger.h"

#include "game/units/Stickman.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

#include <string>

namespace tt::game {

void AnimationTrigger::GiantSwordHit() {
    if (Stickman* giant = connectedStickman.get()) giant->GiantHit();
}

void AnimationTrigger::OnAnimationEvent(std::string_view function) {
    if (function == "GiantSwordHit") {
        GiantSwordHit();
        return;
    }
    // An event whose name no relay knows would otherwise silently cost the giant its smash.
    Log::Error("AnimationTrigger on " + gameObject()->name + ": no handler for animation event \"" +
               std::string(function) + "\"");
}

}  // namespace tt::game
