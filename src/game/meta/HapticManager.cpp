/*
 * Turns vibration requests into calls on the haptics service, provided the player's stored switch
 * is on and the service is installed. Weak and mid impacts share one time window, while the other
 * kinds bypass it. The continuous vibration has its own flag, so it starts once and can be ended
 * when the player switches haptics off.
 */
#include "game/meta/HapticManager.h"

#include "game/shared/Services.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/services/Services.h"

namespace tt::game {

using services::Services;

void HapticManager::Awake() {
    bool claimed = SingleInstance<HapticManager>::Claim(this, sharedInstance);
    if (claimed) DontDestroyOnLoad(gameObject());
    if (Services::isInstalled()) Services::haptics().SetActive(true);
    // Haptics stay off until the player turns them on, since a missing preference reads as 0.
    isHapticOn = Prefs().GetInt("HAPTIC_STATUS", 0) == 1;
}

void HapticManager::OnDestroy() {
    SingleInstance<HapticManager>::Release(this, sharedInstance);
}

bool HapticManager::isCanMakeHaptic() {
    // With a 0.1 s window and a haptic at 5.00, a request at 5.05 is refused without moving the
    // window, and one at 5.11 passes.
    if (Time::time - lastHapticTime >= minimumTimeBetweenHaptics) {
        lastHapticTime = Time::time;
        return true;
    }
    return false;
}

void HapticManager::PlayWeakHaptic() {
    // The switch is tested first so that a muted request does not use up the window.
    if (isHapticOn && isCanMakeHaptic() && Services::isInstalled()) Services::haptics().LightImpact();
}

void HapticManager::PlayMidHaptic() {
    if (isHapticOn && isCanMakeHaptic() && Services::isInstalled()) Services::haptics().MediumImpact();
}

void HapticManager::PlayHeavyHaptic() {
    if (isHapticOn && Services::isInstalled()) Services::haptics().HeavyImpact();
}

void HapticManager::PlayNativeHaptic() {
    if (isHapticOn && Services::isInstalled()) Services::haptics().Vibrate();
}

void HapticManager::SwitchContinousVacuumHaptic(bool state) {
    // Stop requests are ignored too while haptics are off, so a running vibration has to be
    // stopped before isHapticOn is cleared.
    if (!isHapticOn || !Services::isInstalled()) return;
    if (!state) {
        Services::haptics().StopContinuous();
        isContinousHapticOn = false;
        return;
    }
    // Repeated start requests leave the running vibration alone.
    if (isContinousHapticOn) return;
    services::ContinuousHaptic h;
    h.intensity = 0.1f;
    h.sharpness = 0.1f;
    h.duration = 1000.f;
    h.fallback = std::nullopt;
    h.rumble = false;
    h.controllerId = -1;
    h.threaded = false;
    h.fullIntensity = true;
    Services::haptics().StartContinuous(h);
    isContinousHapticOn = true;
}

void HapticManager::SwitchHapticStatus() {
    // Switching off also ends a continuous vibration that is running, not only the next ones.
    if (isHapticOn && isContinousHapticOn) SwitchContinousVacuumHaptic(false);
    isHapticOn = !isHapticOn;
    (void)Prefs().SetInt("HAPTIC_STATUS", isHapticOn ? 1 : 0);
}

}  // namespace tt::game
