/*
 * Pins the conventions of the math helpers: angles are in degrees, +z is forward and +y is up.
 * Results are compared with hand-worked vectors and angles, allowing for rounding.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include "support/Near.h"

using tt::test::ExpectNear;

using namespace tt;

// Positive yaw turns forward towards +x, while positive pitch tips it down: {90, 0, 0} sends +z to
// -y.
TEST(Math, EulerTurnsForwardAsTheSwipeWordsExpect) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},  {{0, -90, 0}, {-1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}}, {{90, 0, 0}, {0, -1, 0}}, {{-90, 0, 0}, {0, 1, 0}},
    };
    for (auto& c : cases) ExpectNear(math::Euler(c.euler) * Vec3(0, 0, 1), c.forward);
}

TEST(Math, EulerAnglesRoundTripAppliesZThenXThenY) {
    // Angles are expected back without a sign change, so 270 and 350 must not return as -90 and
    // -10.
    Vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 0}, {350, 10, 5}, {0, 0, 90}};
    for (Vec3 e : angles) {
        Quat q = math::Euler(e);
        ExpectNear(math::EulerAngles(q), e, 1e-2f);
    }
    // Order check: z first, then x, then y.
    Quat composed =
        math::AngleAxis(20, {0, 1, 0}) * math::AngleAxis(10, {1, 0, 0}) * math::AngleAxis(30, {0, 0, 1});
    EXPECT_LT(math::Angle(composed, math::Euler(10, 20, 30)), 1e-2f);
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
    Quat q = math::LookRotation({1, 0, 1});
    ExpectNear(q * Vec3(0, 0, 1), glm::normalize(Vec3(1, 0, 1)));
    ExpectNear(q * Vec3(0, 1, 0), {0, 1, 0});
    // Straight up must not produce NaN.
    Quat up = math::LookRotation({0, 1, 0});
    ExpectNear(up * Vec3(0, 0, 1), {0, 1, 0});
}

TEST(Math, DeltaAngleAndMoveTowards) {
    // The shorter way round crosses the seam: 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(math::MoveTowards(0.f, 1.f, 0.25f), 0.25f);
    // A full step would reach 1.15, so the result is clamped to the target.
    EXPECT_FLOAT_EQ(math::MoveTowards(0.9f, 1.f, 0.25f), 1.f);
    ExpectNear(math::MoveTowards(Vec3(0), Vec3(3, 4, 0), 10), {3, 4, 0});
}
