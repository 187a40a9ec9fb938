#pragma once
// The publisher SDK stand-in: records every call to the event log and forwards the cohort calls
// to the game's store.

#include "platform/services/EventLog.h"
#include "platform/services/PublisherSdk.h"

namespace tt::services {

class StandInPublisherSdk final : public PublisherSdk {
public:
    explicit StandInPublisherSdk(EventLog& log) : log_(log) {}

    void SetCohortStore(CohortStore store) override { store_ = std::move(store); }
    void SetUp() override;
    void LevelStarted(const std::string& level) override;
    void LevelFinished(bool success, int score, const std::string& level,
                       const std::optional<EventProperties>& properties = std::nullopt) override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(const std::string& cohort) override;

    bool isSetUp() const { return isSetUp_; }

private:
    EventLog& log_;
    CohortStore store_;
    bool isSetUp_ = false;
};

}  // namespace tt::services
