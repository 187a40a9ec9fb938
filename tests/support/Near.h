#pragma once
// Near-equality of vectors for tests: every component within `eps`, reported with both values.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

namespace tt::test {

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                         << eps << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

/// Adds a failure (the test goes on) unless every component of `a` is within `eps` of `b`'s.
inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_TRUE(Near(a, b, eps));
}

}  // namespace tt::test
