/*
 * Assigns the player to a test cohort, stores the choice in the preferences and announces changes
 * through events. Awake hands the publisher service callbacks into this manager, and setUp, run
 * through them, draws a cohort when none is valid. Reads go back to the preferences and are
 * checked against a list, so an unlisted name counts as no cohort.
 */
#include "game/meta/ABTestsManager.h"

#include <algorithm>

#include "game/shared/Services.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/services/Services.h"

#ifndef TT_VERSION
#define TT_VERSION "0.0.0"
#endif

namespace tt::game {

std::string ABTestsManager::ApplicationVersion() {
    return versionOverride.empty() ? TT_VERSION : versionOverride;
}

void ABTestsManager::Awake() {
    // An instance that fails to claim the slot must not go on to register callbacks.
    if (!SingleInstance<ABTestsManager>::Claim(this, Instance)) return;
    DontDestroyOnLoad(gameObject());
    // The publisher SDK keeps no cohort of its own: it asks this manager.
    if (services::Services::isInstalled())
        services::Services::publisher().SetCohortStore(
            {[] {
                 // The callbacks look up Instance at call time and capture nothing, so they do
                 // nothing or answer "" once the manager is gone.
                 if (Instance) Instance->setUp();
             },
             [] { return Instance ? Instance->GetPlayerCohort() : std::string(); },
             [](const std::string& c) {
                 if (Instance) Instance->SetPlayerCohort(c);
             }});
}

void ABTestsManager::OnDestroy() {
    SingleInstance<ABTestsManager>::Release(this, Instance);
}

void ABTestsManager::Start() {
    // The manager is passed as a parameter because a coroutine keeps its parameters, while
    // captures would die with this temporary lambda.
    StartRoutine(*this, [](ABTestsManager* self) -> Routine {
        co_await EndOfFrame();
        self->CohortChangeEnd.Invoke();
    }(this));
}

void ABTestsManager::setUp() {
    const std::string version = ApplicationVersion();
    Log::Info("Application version:" + version);
    auto& prefs = Prefs();
    const std::string resetKey = "ResetCohort" + version;
    // The key contains the version and defaults to 1, so each new version text clears the stored
    // cohort once; writing 0 prevents a repeat.
    if (prefs.GetInt(resetKey, 1) == 1) {
        Log::Info("Reseting Cohort");
        (void)prefs.SetString(CohortKey, "");
        (void)prefs.SetInt(resetKey, 0);
        (void)prefs.Save();
    }
    if (GetPlayerCohort().empty() && !Cohorts.empty()) {
        // Relies on Range excluding its upper bound: three cohorts give index 0, 1 or 2.
        int index = Random::Range(0, static_cast<int>(Cohorts.size()));
        (void)prefs.SetString(CohortKey, Cohorts[static_cast<size_t>(index)]);
        NotifyCohortChange();
    }
}

std::string ABTestsManager::GetPlayerCohort() const {
    std::string stored = Prefs().GetString(CohortKey, "");
    return std::find(Cohorts.begin(), Cohorts.end(), stored) != Cohorts.end() ? stored : std::string();
}

void ABTestsManager::SetPlayerCohort(const std::string& cohort) {
    (void)Prefs().SetString(CohortKey, cohort);
    NotifyCohortChange();
}

void ABTestsManager::NotifyCohortChange() {
    // Refreshed before the events, so listeners already see the new cohort.
    currentCohort = GetPlayerCohort();
    CohortChangeStart.Invoke();
    CohortChange.Invoke();
    CohortChangeEnd.Invoke();
}

std::string ABTestsManager::QueryPlayerCohort() {
    if (services::Services::isInstalled()) return services::Services::publisher().GetPlayerCohort();
    if (Instance) return Instance->GetPlayerCohort();
    // No instance exists here to supply Cohorts or CohortKey, so their defaults are repeated and
    // must match the header.
    static const std::vector<std::string> kDefaults{"Control", "ab_end_jump", "BreakableCrates"};
    std::string stored = Prefs().GetString("PlayerCohort", "");
    return std::find(kDefaults.begin(), kDefaults.end(), stored) != kDefaults.end() ? stored : std::string();
}

}  // namespace tt::game
