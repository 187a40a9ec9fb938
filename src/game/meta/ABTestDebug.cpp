/*
 * Writes the player's current cohort to the log when the component starts.
 */
#include "game/meta/ABTestDebug.h"

#include "game/meta/ABTestsManager.h"
#include "platform/core/Log.h"

namespace tt::game {

void ABTestDebug::Start() {
    Log::Info(ABTestsManager::QueryPlayerCohort());
}

}  // namespace tt::game
