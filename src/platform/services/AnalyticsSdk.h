#pragma once
// The analytics SDK: design events with a name and a value.

#include <string>

namespace tt::services {

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    /// Starts the SDK with the player's cohort (read through the publisher's cohort query).
    virtual void Initialize(const std::string& cohort) = 0;
    /// One design event, e.g. ("Level 3:Attempts", 2).
    virtual void DesignEvent(const std::string& eventName, float value) = 0;
};

}  // namespace tt::services
