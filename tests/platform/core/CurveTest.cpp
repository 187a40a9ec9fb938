// A designer's curve: straight lines between keys, held flat beyond the ends.

#include <gtest/gtest.h>

#include "platform/core/Curve.h"

namespace tt {
namespace {

TEST(Curve, InterpolatesBetweenKeysGivenInAnyOrderAndHoldsBeyondTheEnds) {
    const Curve c({{10, 100}, {0, 0}, {20, 50}});
    struct Case {
        float time, value;
    } cases[] = {{-5, 0}, {0, 0}, {2.5f, 25}, {10, 100}, {15, 75}, {20, 50}, {99, 50}};
    for (const Case& k : cases) EXPECT_FLOAT_EQ(c.Evaluate(k.time), k.value) << k.time;
    EXPECT_FLOAT_EQ(Curve().Evaluate(3), 0.f);
    EXPECT_FLOAT_EQ(Curve({{4, 7}}).Evaluate(-1), 7.f);
}

}  // namespace
}  // namespace tt
