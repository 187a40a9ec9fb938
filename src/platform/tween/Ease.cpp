/*
 * Maps progress t to eased progress and blends values with it. EvaluateEase and EvaluateSpring
 * first pin t to the ends, so the formulas run only for t strictly between 0 and 1.
 * EvaluateEaseCurve translates its own numbering into an Ease, or picks the spring, then mixes
 * start and end by the result. Back, elastic and spring curves can leave the 0 to 1 range between
 * the ends, so callers must accept values beyond start and end.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <string>

namespace tt {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// The larger factor, about 2.595, applies because each half of the in-out curve is scaled to half
// height.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * kPi / 3.f;        // period 0.3
constexpr float kElasticInOut = 2.f * kPi / 4.5f;  // period 0.45

// Four parabolas with the same steepness, each touching 1 where it meets the next. Since n equals
// d squared, the first reaches 1 at t = 1/d.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        // Moves t to the middle of this arc, whose lowest value is 0.75. For t = 0.5 the shift
        // gives about -0.0455, and the result is 0.765625.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    // The last arc is centred at 2.625/d and dips to 0.984375; at t = 1 it is back at 1.
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float b, int e) {
    float r = 1.f;
    for (int i = 0; i < e; ++i) r *= b;
    return r;
}
float InPow(float t, int e) {
    return Pow(t, e);
}
// The In curve turned around both axes: fast first, then slowing towards 1.
float OutPow(float t, int e) {
    return 1.f - Pow(1.f - t, e);
}
float InOutPow(float t, int e) {
    return t < 0.5f ? Pow(2.f, e - 1) * Pow(t, e) : 1.f - Pow(-2.f * t + 2.f, e) / 2.f;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    // Needed for exact ends as well as for range: OutExpo's formula would give about 0.999 at t =
    // 1, and InExpo's about 0.001 at t = 0.
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                            : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) / 2.f;
        case Ease::InBack:
            // The negative square term wins early on, so the curve first dips below 0: at t = 0.5
            // it is about -0.088.
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            // Each half runs its own local u: 0 to 1 here, -1 to 0 below. Both give 0.5 at the
            // middle.
            if (t < 0.5f) {
                const float u = 2.f * t;
                return u * u * ((kBackInOut + 1.f) * u - kBackInOut) / 2.f;
            }
            const float u = 2.f * t - 2.f;
            return (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f) / 2.f;
        }
        case Ease::InElastic:
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kElastic);
        case Ease::OutElastic:
            // The 0.75 shift is a quarter period, so the sine starts at -1 and cancels the + 1,
            // making the curve begin at 0.
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * kElastic) + 1.f;
        case Ease::InOutElastic:
            return t < 0.5f
                       ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut)) /
                             2.f
                       : std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kElasticInOut) /
                                 2.f +
                             1.f;
        case Ease::InBounce:
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // The first half is the bounce mirrored and the second is the plain bounce, each at
            // half size. At t = 0.25 this gives (1 - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached only by a value that matches no case; it is treated as linear.
    return t;
}

// The match is exact, including case. The index becomes the enum value, so the name table must
// follow the enum's numbering from 0.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < EnumNames<Ease>::count; ++i)
        if (name == EnumNames<Ease>::names[i]) return static_cast<Ease>(i);
    return std::nullopt;
}

// The range check keeps a value cast from a bad integer from indexing outside the table; such a
// value gives "?".
const char* EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < EnumNames<Ease>::count ? EnumNames<Ease>::names[i] : "?";
}

// A cosine swings around 1 while u cubed fades it out. At t = 1/3 the cosine is -1 and the result
// is about 1.296, an overshoot; at t = 0.5 it is about 1.
float EvaluateSpring(float t) {
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    const float u = 1.f - t;
    return 1.f - u * u * u * std::cos(3.f * kPi * t);
}

float EvaluateEaseCurve(EaseCurve id, float start, float end, float t) {
    // Same equations as the named eases; only the numbering differs.
    static constexpr Ease kCurve[kEaseCurveCount] = {
        Ease::InQuad,      Ease::OutQuad,     Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,
        Ease::InOutCubic,  Ease::InQuart,     Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,
        Ease::OutQuint,    Ease::InOutQuint,  Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
        Ease::InExpo,      Ease::OutExpo,     Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,
        Ease::InOutCirc,   Ease::Linear,      Ease::Unset,     Ease::InBounce,   Ease::OutBounce,
        Ease::InOutBounce, Ease::InBack,      Ease::OutBack,   Ease::InOutBack,  Ease::InElastic,
        Ease::OutElastic,  Ease::InOutElastic};
    // The id is used directly as an index, so the order of kCurve must match EaseCurve's values.
    const int i = static_cast<int>(id);
    float e;
    // The spring is tested before the table because it has its own function and no Ease case. Ids
    // outside the table fall back to linear, which still pins t to the ends.
    if (i == static_cast<int>(EaseCurve::Spring))
        e = EvaluateSpring(t);
    else if (i >= 0 && i < kEaseCurveCount)
        e = EvaluateEase(kCurve[i], t);
    else
        e = EvaluateEase(Ease::Linear, t);
    // This form returns exactly `start` at e = 0 and exactly `end` at e = 1.
    return start * (1.f - e) + end * e;
}

}  // namespace tt
