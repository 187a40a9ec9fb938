#pragma once
// The haptics library: impacts, a continuous vibration, the device's plain vibration and a
// global switch. While the switch is off every vibration call does nothing.

#include <optional>

namespace tt::services {

enum class ImpactType { Light, Medium, Heavy };

/// A continuous vibration; the defaults are the library's.
struct ContinuousHaptic {
    /// 0..1.
    float intensity = 1.f;
    /// 0..1.
    float sharpness = 1.f;
    /// Seconds.
    float duration = 1.f;
    /// Impact played instead on devices without continuous haptics; none by default.
    std::optional<ImpactType> fallback;
    /// Also rumble game controllers.
    bool rumble = false;
    /// Which controller; -1 for any.
    int controllerId = -1;
    /// Run the pattern on its own thread.
    bool threaded = false;
    /// Scale the intensity to the device's full range.
    bool fullIntensity = true;
};

class Haptics {
public:
    virtual ~Haptics() = default;

    /// The global switch.
    virtual void SetActive(bool active) = 0;
    virtual bool isActive() const = 0;

    virtual void Impact(ImpactType type) = 0;
    void LightImpact() { Impact(ImpactType::Light); }
    void MediumImpact() { Impact(ImpactType::Medium); }
    void HeavyImpact() { Impact(ImpactType::Heavy); }

    /// Starts a continuous vibration, replacing one that plays.
    virtual void StartContinuous(const ContinuousHaptic& haptic) = 0;
    virtual void StopContinuous() = 0;
    virtual bool isContinuousPlaying() const = 0;

    /// The device's plain vibration.
    virtual void Vibrate() = 0;
};

}  // namespace tt::services
