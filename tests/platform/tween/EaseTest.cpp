// Easing functions: exact ends for every ease and curve id, mid-points against the standard
// equations worked out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using namespace tt;

// Walks the whole enum, so a newly added ease is covered without changing the test. The ends are
// compared exactly because a finished tween has to land on its target and not just near it.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < EnumNames<Ease>::count; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(EvaluateEase(e, 0.f), 0.f);
        EXPECT_EQ(EvaluateEase(e, 1.f), 1.f);
        // Times outside 0 to 1 are clamped, even for eases that overshoot in between.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.f);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.f);
        // Every name must lead back to its own ease.
        ASSERT_EQ(EaseFromName(EaseName(e)), e);
    }
    EXPECT_EQ(EnumNames<Ease>::count, 32);  // Unset, Linear and ten families of three
    // A near miss gives no value instead of a closest match.
    EXPECT_FALSE(EaseFromName("OutQuadd").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

TEST(EaseTest, MidPointsMatchTheStandardEquations) {
    const float pi = 3.14159265358979f;
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked by hand. InOutQuad is 2 * 0.25^2 = 0.125 at a quarter and 1 - 2 * 0.25^2 = 0.875 at
    // three quarters. OutBounce at 0.5 is in its second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75
    // = 0.765625, and InBounce is its mirror image. In the InOutElastic entry the sine is -1,
    // which gives -1 / 2 + 1 = 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1.f - 0.03125f},
        {Ease::InSine, 0.5f, 1.f - std::cos(pi / 4.f)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4.f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 1.f - 0.03125f},
        {Ease::InCirc, 0.5f, 1.f - std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},  // dips below 0
        {Ease::OutBack, 0.5f, 1.f + 2.70158f * -0.125f + 1.70158f * 0.25f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 1.f - 0.765625f},
        {Ease::OutElastic, 0.5f, std::pow(2.f, -5.f) * std::sin((5.f - 0.75f) * 2.f * pi / 3.f) + 1.f},
        {Ease::InOutElastic, 0.5f,
         std::pow(2.f, 0.f) * std::sin((10.f - 11.125f) * 2.f * pi / 4.5f) / 2.f + 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The expected values are rounded floats too, so a small tolerance is needed here, unlike
        // at the ends.
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
    // Symmetric families pass through the middle.
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutExpo,
                   Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce})
        EXPECT_NEAR(EvaluateEase(e, 0.5f), 0.5f, 1e-5f) << EaseName(e);
}

TEST(EaseTest, CurveIdsFollowTheMoverTableAndHitBothEnds) {
    for (int id = 0; id < kEaseCurveCount; ++id) {
        SCOPED_TRACE(EnumNames<EaseCurve>::names[id]);
        EXPECT_EQ(EvaluateEaseCurve(id, 1.5f, 3.f, 0.f), 1.5f);
        EXPECT_EQ(EvaluateEaseCurve(id, 1.5f, 3.f, 1.f), 3.f);
        // Neither 0.1 nor 0.3 is exact in binary, so start + (end - start) may round to a
        // neighbour of the end. The exact comparison asks for the end value itself.
        EXPECT_EQ(EvaluateEaseCurve(id, 0.1f, 0.3f, 1.f), 0.3f);
    }
    struct Case {
        EaseCurve id;
        float expected;  // f(2, 4, 0.5)
    };
    // From 2 to 4 the result is 2 + 2 * ease(0.5): EaseInCubic gives 2 + 2 * 0.125 = 2.25, and
    // EaseInExpo gives 2 + 2 * 0.03125 = 2.0625.
    const Case cases[] = {
        {EaseCurve::EaseInQuad, 2.5f},                                             // id 0
        {EaseCurve::EaseOutQuad, 3.5f},                                            // id 1
        {EaseCurve::EaseInCubic, 2.25f},                                           // id 3
        {EaseCurve::EaseInSine, 2.f + 2.f * (1.f - std::cos(3.14159265f / 4.f))},  // id 12
        {EaseCurve::EaseInExpo, 2.0625f},                                          // id 15
        {EaseCurve::Linear, 3.f},                                                  // id 21
        {EaseCurve::EaseOutBounce, 2.f + 2.f * 0.765625f},                         // id 24
        {EaseCurve::EaseInOutBack, 3.f},                                           // id 28
    };
    for (const Case& c : cases) EXPECT_NEAR(EvaluateEaseCurve(c.id, 2.f, 4.f, 0.5f), c.expected, 1e-5f);
    // Curves are also chosen by plain number, so these values must not move; an enumerator
    // inserted earlier in the list would shift them.
    EXPECT_EQ(static_cast<int>(EaseCurve::Linear), 21);
    EXPECT_EQ(static_cast<int>(EaseCurve::Spring), 22);
    EXPECT_EQ(static_cast<int>(EaseCurve::EaseInOutElastic), 31);
    // Spring overshoots and settles: 1 - (1 - t)^3 cos(3 pi t).
    EXPECT_NEAR(EvaluateEaseCurve(EaseCurve::Spring, 0.f, 1.f, 1.f / 3.f), 1.f + 8.f / 27.f, 1e-5f);
    // At 1/3 the cosine is -1 and the cube 8/27, so the curve is above its end; at 2/3 they are 1
    // and 1/27, so it is slightly below.
    EXPECT_NEAR(EvaluateEaseCurve(EaseCurve::Spring, 0.f, 1.f, 2.f / 3.f), 1.f - 1.f / 27.f, 1e-5f);
    // A speed ramp as the mover uses it: Linear from 1.5 (close) to 3 (far).
    EXPECT_NEAR(EvaluateEaseCurve(21, 1.5f, 3.f, 0.5f), 2.25f, 1e-6f);
    // Out-of-range ids from level data fall back to Linear.
    EXPECT_NEAR(EvaluateEaseCurve(40, 0.f, 10.f, 0.25f), 2.5f, 1e-6f);
    // Both sides of the range are checked, and each gives the Linear result 10 * 0.25 = 2.5.
    EXPECT_NEAR(EvaluateEaseCurve(-1, 0.f, 10.f, 0.25f), 2.5f, 1e-6f);
}
