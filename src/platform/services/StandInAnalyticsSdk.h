#pragma once
// The analytics SDK stand-in: records every call to the event log.

#include "platform/services/AnalyticsSdk.h"
#include "platform/services/EventLog.h"

namespace tt::services {

class StandInAnalyticsSdk final : public AnalyticsSdk {
public:
    explicit StandInAnalyticsSdk(EventLog& log) : log_(log) {}

    void Initialize(const std::string& cohort) override;
    void DesignEvent(const std::string& eventName, float value) override;

private:
    EventLog& log_;
};

}  // namespace tt::services
