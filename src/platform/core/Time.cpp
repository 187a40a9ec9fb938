/*
 * Returns the shared frame clock to the same values its fields are initialised with in the header.
 */
#include "platform/core/Time.h"

namespace tt {

void Time::Reset() {
    deltaTime = time = unscaledDeltaTime = unscaledTime = realtimeSinceStartup = fixedTime = 0.f;
    timeScale = 1.f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.f / 3.f;
    frameCount = 0;
    targetFrameRate = -1;
    inFixedTimeStep = false;
}

}  // namespace tt
