#include "platform/services/StandInHaptics.h"

#include <gtest/gtest.h>

namespace tt::services {
namespace {

// Flattens each entry to its call name, plus the type where there is one: an impact of type light
// becomes "impact:light".
std::vector<std::string> Calls(const EventLog& log) {
    std::vector<std::string> out;
    for (const auto& c : log.calls())
        out.push_back(c["call"].get<std::string>() +
                      (c.contains("type") ? ":" + c["type"].get<std::string>() : ""));
    return out;
}

TEST(StandInHaptics, StartsOffAndVibratesOnlyWhileSwitchedOn) {
    EventLog log;
    StandInHaptics h(log);
    EXPECT_FALSE(h.isActive());
    h.LightImpact();
    h.Vibrate();
    h.StartContinuous({});
    EXPECT_TRUE(log.calls().empty());
    EXPECT_FALSE(h.isContinuousPlaying());

    h.SetActive(true);
    h.LightImpact();
    h.MediumImpact();
    h.HeavyImpact();
    h.Vibrate();
    // Switching on is itself recorded, so setActive comes first.
    EXPECT_EQ(Calls(log), (std::vector<std::string>{"setActive", "impact:light", "impact:medium",
                                                    "impact:heavy", "vibrate"}));
}

TEST(StandInHaptics, ContinuousPlaysUntilStoppedOrSwitchedOff) {
    EventLog log;
    StandInHaptics h(log);
    h.SetActive(true);
    h.StartContinuous({0.1f, 0.1f, 1000.f});
    EXPECT_TRUE(h.isContinuousPlaying());
    h.StopContinuous();
    EXPECT_FALSE(h.isContinuousPlaying());
    h.StartContinuous({});
    h.SetActive(false);
    EXPECT_FALSE(h.isContinuousPlaying());
    // Switching off ends the second playback without a stopContinuous entry; the last record is
    // the setActive call.
    EXPECT_EQ(Calls(log), (std::vector<std::string>{"setActive", "startContinuous", "stopContinuous",
                                                    "startContinuous", "setActive"}));
}

}  // namespace
}  // namespace tt::services
