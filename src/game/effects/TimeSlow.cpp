/*
 * At 0.05 the physics step shrinks from 0.02 to 0.001 s.
 */
#include "game/effects/TimeSlow.h"

#include "platform/core/Time.h"

namespace tt::game {

void TimeSlow::Start() {
    Time::timeScale = slow;
    Time::fixedDeltaTime = 0.02f * Time::timeScale;
}

}  // namespace tt::game
