/*
 * Holds the single GameServices, created on the first call, and hands out its preference store.
 */
#include "game/shared/Services.h"

#include "platform/core/Assert.h"

namespace tt::game {

GameServices& Services() {
    static GameServices s;
    return s;
}

storage::PreferenceStore& Prefs() {
    TT_ASSERT(Services().prefs != nullptr, "the preference store is not set up");
    return *Services().prefs;
}

}  // namespace tt::game
