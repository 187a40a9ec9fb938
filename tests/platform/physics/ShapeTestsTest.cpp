// Exact shape tests against hand-worked geometry: touching, just apart, and the cases that only
// an edge-edge axis or a segment-edge distance can decide.

#include "platform/physics/ShapeTests.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tt;
using namespace tt::shapes;

namespace {

const float kRoot2 = std::sqrt(2.f);

struct OverlapCase {
    const char* name;
    WorldShape a, b;
    bool expected;
};

TEST(ShapeTests, OverlapTable) {
    const Quat id = math::Identity();
    const Quat z45 = math::Euler(0, 0, 45), x45 = math::Euler(45, 0, 0);
    const WorldShape unit = Box({0, 0, 0}, id, {1, 1, 1});
    const OverlapCase cases[] = {
        {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({1.5f, 0, 0}, 0.5f), true},
        {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({1.51f, 0, 0}, 0.5f), false},
        // The corner (1, 1, 0) is 0.707 from the sphere's centre.
        {"sphere short of box corner", unit, Sphere({1.5f, 1.5f, 0}, 0.70f), false},
        {"sphere reaching box corner", unit, Sphere({1.5f, 1.5f, 0}, 0.72f), true},
        // A cube turned 45 degrees about z reaches sqrt(2) towards the other cube.
        {"turned box corner inside", unit, Box({2.3f, 0, 0}, z45, {1, 1, 1}), true},
        {"turned box corner outside", unit, Box({2.45f, 0, 0}, z45, {1, 1, 1}), false},
        // Two ridges crossing at right angles: only the edge-edge axis (y) separates them.
        {"crossed ridges touching", Box({0, 0, 0}, z45, {1, 1, 1}), Box({0, 2.8f, 0}, x45, {1, 1, 1}), true},
        {"crossed ridges apart", Box({0, 0, 0}, z45, {1, 1, 1}), Box({0, 2.86f, 0}, x45, {1, 1, 1}), false},
        {"capsule above box", unit, Capsule({-3, 1.3f, 0}, {3, 1.3f, 0}, 0.25f), false},
        {"capsule grazing box", unit, Capsule({-3, 1.3f, 0}, {3, 1.3f, 0}, 0.35f), true},
        // Parallel to the box edge at (1, 1, z), 0.2 * sqrt(2) = 0.283 away, ends far from the box.
        {"capsule along edge apart", unit, Capsule({1.2f, 1.2f, -3}, {1.2f, 1.2f, 3}, 0.25f), false},
        {"capsule along edge touching", unit, Capsule({1.2f, 1.2f, -3}, {1.2f, 1.2f, 3}, 0.3f), true},
        {"capsule through box", unit, Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f), true},
        {"crossed capsules touching", Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f),
         Capsule({0, 1, -1}, {0, 1, 1}, 0.5f), true},
        {"crossed capsules apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.45f),
         Capsule({0, 1, -1}, {0, 1, 1}, 0.5f), false},
        {"sphere on capsule cap", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Sphere({0, 2, 0}, 0.5f), true},
        {"sphere above capsule cap", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Sphere({0, 2.1f, 0}, 0.5f), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlap(c.a, c.b), c.expected) << c.name;
        EXPECT_EQ(Overlap(c.b, c.a), c.expected) << c.name << " (swapped)";
    }
}

TEST(ShapeTests, ClosestPointOnRotatedBox) {
    // 2 x 1 x 1 box turned 90 degrees about y: its long side lies along world z.
    const WorldShape box = Box({1, 0, 0}, math::Euler(0, 90, 0), {1, 0.5f, 0.5f});
    struct {
        Vec3 p, expected;
    } cases[] = {
        {{3, 0, 0}, {1.5f, 0, 0}},                 // outside a face
        {{1, 0, 5}, {1, 0, 1}},                    // outside the far end
        {{3, 2, 3}, {1.5f, 0.5f, 1}},              // outside a corner
        {{1.2f, 0.1f, 0.5f}, {1.2f, 0.1f, 0.5f}},  // inside: the point itself
    };
    for (const auto& c : cases) {
        Vec3 q = ClosestPoint(box, c.p);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f);
    }
    EXPECT_TRUE(Contains(box, {1.2f, 0.1f, 0.9f}));
    EXPECT_FALSE(Contains(box, {1.6f, 0, 0}));
}

TEST(ShapeTests, RaycastTable) {
    struct {
        const char* name;
        WorldShape shape;
        Vec3 origin, dir;
        float maxDistance;
        bool hit;
        float distance;
        Vec3 normal;
    } cases[] = {
        // Face x - z = -sqrt(2) of a cube turned 45 degrees about y, met at x = -(sqrt(2) - 0.3).
        {"turned box face",
         Box({0, 0, 0}, math::Euler(0, 45, 0), {1, 1, 1}),
         {-5, 0, 0.3f},
         {1, 0, 0},
         100,
         true,
         5 - (kRoot2 - 0.3f),
         {-1 / kRoot2, 0, 1 / kRoot2}},
        {"sphere off axis",
         Sphere({0, 0.6f, 0}, 1),
         {0, 0, -5},
         {0, 0, 1},
         100,
         true,
         4.2f,
         {0, -0.6f, -0.8f}},
        {"capsule side",
         Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         {-5, 0.5f, 0},
         {1, 0, 0},
         100,
         true,
         4.5f,
         {-1, 0, 0}},
        {"capsule cap",
         Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         {0, 5, 0},
         {0, -1, 0},
         100,
         true,
         3.5f,
         {0, 1, 0}},
        {"too short", Box({0, 0, 0}, math::Identity(), {1, 1, 1}), {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
        {"starts inside",
         Box({0, 0, 0}, math::Identity(), {1, 1, 1}),
         {0, 0, 0},
         {1, 0, 0},
         100,
         false,
         0,
         {}},
        {"passes by", Sphere({0, 0, 0}, 1), {-5, 1.01f, 0}, {1, 0, 0}, 100, false, 0, {}},
    };
    for (const auto& c : cases) {
        RayHit h;
        ASSERT_EQ(Raycast(c.shape, c.origin, c.dir, c.maxDistance, h), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR(h.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(h.normal.x, c.normal.x, 1e-4f) << c.name;
        EXPECT_NEAR(h.normal.y, c.normal.y, 1e-4f) << c.name;
        EXPECT_NEAR(h.normal.z, c.normal.z, 1e-4f) << c.name;
    }
}

}  // namespace
