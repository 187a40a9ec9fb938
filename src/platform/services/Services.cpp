/*
 * Keeps the process-wide set of service pointers that game code reaches through Services. The set
 * does not own its services, so they must outlive their installation. StandInServices installs its
 * own members and withdraws them when destroyed.
 */
#include "platform/services/Services.h"

#include "platform/core/Assert.h"

namespace tt::services {

namespace {
ServiceSet gSet;
const void* gOwner = nullptr;
}  // namespace

void Services::Install(const ServiceSet& set) {
    TT_ASSERT(set.publisher && set.analytics && set.haptics && set.pseudonyms,
              "install a complete service set");
    gSet = set;
    // Takes the set away from an earlier StandInServices, whose destructor then leaves this one
    // installed.
    gOwner = nullptr;
}

void Services::Uninstall() {
    gSet = {};
}

bool Services::isInstalled() {
    return gSet.publisher != nullptr;
}

PublisherSdk& Services::publisher() {
    TT_ASSERT(gSet.publisher, "no services installed");
    return *gSet.publisher;
}
AnalyticsSdk& Services::analytics() {
    TT_ASSERT(gSet.analytics, "no services installed");
    return *gSet.analytics;
}
Haptics& Services::haptics() {
    TT_ASSERT(gSet.haptics, "no services installed");
    return *gSet.haptics;
}
PseudonymSource& Services::pseudonyms() {
    TT_ASSERT(gSet.pseudonyms, "no services installed");
    return *gSet.pseudonyms;
}

StandInServices::StandInServices() {
    // The members are already built when this body runs, so their addresses are valid. gOwner must
    // be set afterwards because Install clears it.
    Services::Install({&publisher, &analytics, &haptics, &pseudonyms});
    gOwner = this;
}

StandInServices::StandInServices(const std::filesystem::path& dataFolder) : StandInServices() {
    openStatus_ = log.OpenFile(dataFolder);
}

StandInServices::~StandInServices() {
    // A newer set may have been installed meanwhile; leave it alone.
    if (gOwner == this) {
        Services::Uninstall();
        gOwner = nullptr;
    }
}

}  // namespace tt::services
