/*
 * Turns each analytics call into one event log record; EventLog::Number keeps a value of 0.1f as
 * 0.1.
 */
#include "platform/services/StandInAnalyticsSdk.h"

namespace tt::services {

void StandInAnalyticsSdk::Initialize(const std::string& cohort) {
    log_.Record("analytics", "initialize", {{"cohort", cohort}});
}

void StandInAnalyticsSdk::DesignEvent(const std::string& eventName, float value) {
    log_.Record("analytics", "designEvent", {{"name", eventName}, {"value", EventLog::Number(value)}});
}

}  // namespace tt::services
