#pragma once
// Named easing functions (the standard Penner set) and the curve-id table of the mover component.

#include <optional>
#include <string_view>

#include "platform/scene/Reflection.h"

namespace tt {

/// Tween easing. `Unset` means "the library default" (Tweens::defaultEase, OutQuad unless changed).
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Eased progress of `t`: 0 at t <= 0, 1 at t >= 1; Back and Elastic leave [0, 1] in between.
/// `Unset` evaluates as Linear (callers resolve the default before evaluating).
float EvaluateEase(Ease ease, float t);
/// "Linear", "InQuad", ... as written in level files; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

/// Curve ids of the mover component's `chosenEaseType`, numbered as stored in level data.
enum class EaseCurve {
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    Linear,  // 21
    Spring,  // 22
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,  // 31
};
inline constexpr int kEaseCurveCount = 32;

/// f(start, end, t) of curve `id`: `start` at t = 0, `end` at t = 1 (t is clamped to [0, 1]).
/// An id outside 0..31 evaluates as Linear.
float EvaluateEaseCurve(EaseCurve id, float start, float end, float t);
inline float EvaluateEaseCurve(int id, float start, float end, float t) {
    return EvaluateEaseCurve(static_cast<EaseCurve>(id), start, end, t);
}
/// The spring shape of curve 22: a damped wobble around the end, 1 - (1 - t)^3 cos(3 pi t).
float EvaluateSpring(float t);

}  // namespace tt

TT_ENUM_NAMES(tt::Ease, "Unset", "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad",
              "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint",
              "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InBack",
              "OutBack", "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
              "InOutBounce");

TT_ENUM_NAMES(tt::EaseCurve, "EaseInQuad", "EaseOutQuad", "EaseInOutQuad", "EaseInCubic", "EaseOutCubic",
              "EaseInOutCubic", "EaseInQuart", "EaseOutQuart", "EaseInOutQuart", "EaseInQuint",
              "EaseOutQuint", "EaseInOutQuint", "EaseInSine", "EaseOutSine", "EaseInOutSine", "EaseInExpo",
              "EaseOutExpo", "EaseInOutExpo", "EaseInCirc", "EaseOutCirc", "EaseInOutCirc", "Linear",
              "Spring", "EaseInBounce", "EaseOutBounce", "EaseInOutBounce", "EaseInBack", "EaseOutBack",
              "EaseInOutBack", "EaseInElastic", "EaseOutElastic", "EaseInOutElastic");
