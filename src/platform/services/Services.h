#pragma once
// Where game code reaches the SDKs: Services::publisher() and friends. The program installs one
// set at start (the stand-ins, with their event log in the data folder); tests install their own.

#include <filesystem>

#include "platform/core/Result.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/EventLog.h"
#include "platform/services/Haptics.h"
#include "platform/services/PseudonymSource.h"
#include "platform/services/PublisherSdk.h"
#include "platform/services/RandomPseudonymSource.h"
#include "platform/services/StandInAnalyticsSdk.h"
#include "platform/services/StandInHaptics.h"
#include "platform/services/StandInPublisherSdk.h"

namespace tt::services {

struct ServiceSet {
    PublisherSdk* publisher = nullptr;
    AnalyticsSdk* analytics = nullptr;
    Haptics* haptics = nullptr;
    PseudonymSource* pseudonyms = nullptr;
};

class Services {
public:
    /// Makes `set` the services reached below; every member must be set.
    static void Install(const ServiceSet& set);
    static void Uninstall();
    static bool isInstalled();

    /// The installed services; asserts that a set is installed.
    static PublisherSdk& publisher();
    static AnalyticsSdk& analytics();
    static Haptics& haptics();
    static PseudonymSource& pseudonyms();
};

/// The stand-ins of one run sharing one event log; installed while they live.
class StandInServices {
public:
    /// In memory only (tests).
    StandInServices();
    /// Also appending to <dataFolder>/events.jsonl; if that fails, the reason is in openStatus()
    /// and calls are kept in memory.
    explicit StandInServices(const std::filesystem::path& dataFolder);
    ~StandInServices();
    StandInServices(const StandInServices&) = delete;
    StandInServices& operator=(const StandInServices&) = delete;

    const Status& openStatus() const { return openStatus_; }

    EventLog log;
    StandInPublisherSdk publisher{log};
    StandInAnalyticsSdk analytics{log};
    StandInHaptics haptics{log};
    RandomPseudonymSource pseudonyms{log};

private:
    Status openStatus_;
};

}  // namespace tt::services
