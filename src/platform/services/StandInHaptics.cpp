/*
 * Models the haptics switch and the continuous vibration as two flags, and logs the calls that
 * pass the switch. SetActive is logged in both directions; the vibration calls return early while
 * the switch is off.
 */
#include "platform/services/StandInHaptics.h"

namespace tt::services {

namespace {
constexpr const char* kSdk = "haptics";
}

const char* StandInHaptics::TypeName(ImpactType type) {
    switch (type) {
        case ImpactType::Light:
            return "light";
        case ImpactType::Medium:
            return "medium";
        case ImpactType::Heavy:
            return "heavy";
    }
    return "?";
}

void StandInHaptics::SetActive(bool active) {
    isActive_ = active;
    // Needed because StopContinuous returns early while switched off: without this the playing
    // flag would stay true. Switching on again does not resume the vibration.
    if (!active) isContinuousPlaying_ = false;
    log_.Record(kSdk, "setActive", {{"active", active}});
}

void StandInHaptics::Impact(ImpactType type) {
    if (!isActive_) return;
    log_.Record(kSdk, "impact", {{"type", TypeName(type)}});
}

void StandInHaptics::StartContinuous(const ContinuousHaptic& h) {
    if (!isActive_) return;
    // Nothing here times the duration, so the flag stays true until StopContinuous or
    // SetActive(false).
    isContinuousPlaying_ = true;
    log_.Record(kSdk, "startContinuous",
                {{"intensity", EventLog::Number(h.intensity)},
                 {"sharpness", EventLog::Number(h.sharpness)},
                 {"duration", EventLog::Number(h.duration)},
                 {"fallback", h.fallback ? Json(TypeName(*h.fallback)) : Json(nullptr)},
                 {"rumble", h.rumble},
                 {"controllerId", h.controllerId},
                 {"threaded", h.threaded},
                 {"fullIntensity", h.fullIntensity}});
}

void StandInHaptics::StopContinuous() {
    if (!isActive_) return;
    isContinuousPlaying_ = false;
    log_.Record(kSdk, "stopContinuous");
}

void StandInHaptics::Vibrate() {
    if (!isActive_) return;
    log_.Record(kSdk, "vibrate");
}

}  // namespace tt::services
