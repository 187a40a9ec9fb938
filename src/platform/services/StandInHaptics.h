#pragma once
// The haptics stand-in: records the switch and every vibration it would play. While switched off
// vibration calls are dropped unrecorded, as a device would not vibrate. It starts switched off.

#include "platform/services/EventLog.h"
#include "platform/services/Haptics.h"

namespace tt::services {

class StandInHaptics final : public Haptics {
public:
    explicit StandInHaptics(EventLog& log) : log_(log) {}

    void SetActive(bool active) override;
    bool isActive() const override { return isActive_; }
    void Impact(ImpactType type) override;
    void StartContinuous(const ContinuousHaptic& haptic) override;
    void StopContinuous() override;
    bool isContinuousPlaying() const override { return isContinuousPlaying_; }
    void Vibrate() override;

    /// Name of an impact type in the log ("light", "medium", "heavy").
    static const char* TypeName(ImpactType type);

private:
    EventLog& log_;
    bool isActive_ = false;  // the library starts switched off until SetActive(true)
    bool isContinuousPlaying_ = false;
};

}  // namespace tt::services
