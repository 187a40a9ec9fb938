#pragma once
// The publisher SDK as the game sees it: level progress events and the player's cohort. The cohort
// itself is kept by the game: it registers a CohortStore, which the SDK calls when it starts.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tt::services {

/// The game's side of the cohort: what the SDK calls to set up, read and change it.
struct CohortStore {
    /// Called once when the SDK starts (the game may draw and store a cohort here).
    std::function<void()> setUp;
    /// The stored cohort, or an empty string.
    std::function<std::string()> getPlayerCohort;
    /// Stores a cohort the publisher assigns.
    std::function<void(const std::string&)> setPlayerCohort;
};

/// Extra values of a level-finished event, by name.
using EventProperties = std::map<std::string, std::string>;

class PublisherSdk {
public:
    virtual ~PublisherSdk() = default;

    /// Registers the game's cohort store; call before SetUp.
    virtual void SetCohortStore(CohortStore store) = 0;
    /// Starts the SDK once: calls the store's setUp. Later calls do nothing.
    virtual void SetUp() = 0;
    /// A level began; `level` is the level number as text ("1").
    virtual void LevelStarted(const std::string& level) = 0;
    /// A level ended, won (`success`) or lost, with optional properties ({"Reason": "Fight"}).
    virtual void LevelFinished(bool success, int score, const std::string& level,
                               const std::optional<EventProperties>& properties = std::nullopt) = 0;
    /// The stored cohort, as the store answers it; empty without a store.
    virtual std::string GetPlayerCohort() = 0;
    /// Hands a cohort to the store (the publisher's remote assignment).
    virtual void SetPlayerCohort(const std::string& cohort) = 0;
};

}  // namespace tt::services
