/*
 * Logs publisher calls and passes the cohort ones to the callbacks of the game's store, each of
 * which may be unset. SetCohortStore has to come before SetUp, since setUp is called only once.
 */
#include "platform/services/StandInPublisherSdk.h"

namespace tt::services {

namespace {
constexpr const char* kSdk = "publisher";
}

void StandInPublisherSdk::SetUp() {
    if (isSetUp_) return;
    // Set before the callback runs, so a SetUp call from inside it returns at once.
    isSetUp_ = true;
    log_.Record(kSdk, "setUp");
    if (store_.setUp) store_.setUp();
}

void StandInPublisherSdk::LevelStarted(const std::string& level) {
    log_.Record(kSdk, "levelStarted", {{"level", level}});
}

void StandInPublisherSdk::LevelFinished(bool success, int score, const std::string& level,
                                        const std::optional<EventProperties>& properties) {
    Json args = {{"success", success}, {"score", score}, {"level", level}};
    // Without properties the key is left out; an empty map still gives an empty object.
    if (properties) {
        Json props = Json::object();
        for (const auto& [k, v] : *properties) props[k] = v;
        args["properties"] = std::move(props);
    }
    log_.Record(kSdk, "levelFinished", args);
}

std::string StandInPublisherSdk::GetPlayerCohort() {
    std::string cohort = store_.getPlayerCohort ? store_.getPlayerCohort() : std::string();
    // Logged after the store is asked, because the record holds its answer.
    log_.Record(kSdk, "getPlayerCohort", {{"cohort", cohort}});
    return cohort;
}

void StandInPublisherSdk::SetPlayerCohort(const std::string& cohort) {
    log_.Record(kSdk, "setPlayerCohort", {{"cohort", cohort}});
    if (store_.setPlayerCohort) store_.setPlayerCohort(cohort);
}

}  // namespace tt::services
