#pragma once
// Vibration impacts with a global throttle for light and medium ones, and the player's switch.

#include "platform/scene/Component.h"

namespace tt::game {

class HapticManager : public Component {
    TT_COMPONENT(HapticManager)
public:
    static inline Ref<HapticManager> sharedInstance;

    bool isHapticOn = false;
    bool isContinousHapticOn = false;
    float minimumTimeBetweenHaptics = 0.1f;

    void Awake() override;
    void OnDestroy() override;

    void PlayWeakHaptic();
    void PlayMidHaptic();
    void PlayHeavyHaptic();
    void PlayNativeHaptic();
    void SwitchContinousVacuumHaptic(bool state);
    void SwitchHapticStatus();
    bool GetHapticStatus() const { return isHapticOn; }
    /// True (and restarts the window) when the last throttled haptic is old enough.
    bool isCanMakeHaptic();

    void Visit(FieldVisitor& v) override { v("minimumTimeBetweenHaptics", minimumTimeBetweenHaptics); }

private:
    float lastHapticTime = 0.f;
};

}  // namespace tt::game
