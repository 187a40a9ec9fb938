#pragma once
// Keeps the player's test cohort in the preferences; the publisher SDK runs its set-up.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace tt::game {

class ABTestsManager : public Component {
    TT_COMPONENT(ABTestsManager)
public:
    static inline Ref<ABTestsManager> Instance;

    std::vector<std::string> Cohorts{"Control", "ab_end_jump", "BreakableCrates"};
    Event<> CohortChange;
    Event<> CohortChangeStart;
    Event<> CohortChangeEnd;
    const std::string CohortKey = "PlayerCohort";
    std::string currentCohort;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void setUp();
    std::string GetPlayerCohort() const;
    void SetPlayerCohort(const std::string& cohort);
    void NotifyCohortChange();
    std::string GetCohortPrefKey() const { return CohortKey; }

    /// The application's version text (from the build, unless a test set versionOverride).
    static std::string ApplicationVersion();
    static inline std::string versionOverride;
    /// The publisher SDK's cohort query: the live manager's answer, or the stored cohort
    /// checked against the default cohort list when no manager exists.
    static std::string QueryPlayerCohort();

    void Visit(FieldVisitor& v) override { v("Cohorts", Cohorts); }
};

}  // namespace tt::game
