// The curve follower: the sampling of the quadratic curve, a travel that takes one frame or more
// per point, targets read when each step begins, and a chain of curves each moving its object.

#include "game/effects/DrawCurves.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "support/Near.h"
#include "support/Systems.h"

namespace tt::game {
namespace {

constexpr float kDt = 1.f / 60.f;

struct CurveWorld {
    CurveWorld() { Time::Reset(); }
    /// A curve from `from` bending over `control` to `to`, with its own line and object.
    DrawCurves* Curve(Vec3 from, Vec3 control, Vec3 to, float points) {
        GameObject* go = GameObject::Create("Curve");
        auto* curve = go->AddComponent<DrawCurves>();
        curve->lineRenderer = Ref<LineRenderer>(go->AddComponent<LineRenderer>());
        curve->point0 = Ref<Transform>(GameObject::Create("P0")->transform());
        curve->point1 = Ref<Transform>(GameObject::Create("P1")->transform());
        curve->point2 = Ref<Transform>(GameObject::Create("P2")->transform());
        curve->point0->SetPosition(from);
        curve->point1->SetPosition(control);
        curve->point2->SetPosition(to);
        curve->numPoints = points;
        curve->objectToFollowOnPath = Ref<Transform>(GameObject::Create("Rider")->transform());
        return curve;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    GameSystems systems{test::Only({&SystemsOptions::routines, &SystemsOptions::tweens})};
    Engine& engine = systems.engine;
};

TEST(DrawCurvesTest, SamplesFromOneNthToTheEndPoint) {
    CurveWorld w;
    const Vec3 p0(0, 0, 0), p1(2, 0, 4), p2(4, 0, 0);
    DrawCurves* curve = w.Curve(p0, p1, p2, 4);
    w.Frames(1);
    ASSERT_EQ(curve->positions.size(), 4u);
    EXPECT_TRUE(
        test::Near(curve->positions[0], DrawCurves::CalculateQuadraticBezierPoint(0.25f, p0, p1, p2), 1e-5f));
    EXPECT_TRUE(
        test::Near(curve->positions[0], Vec3(1, 0, 1.5f), 1e-5f));  // (1-t)^2 p0 + 2(1-t)t p1 + t^2 p2
    EXPECT_TRUE(test::Near(curve->positions[3], p2, 1e-5f));
    EXPECT_EQ(curve->lineRenderer->positions(), curve->positions);

    // Moving a point bends the drawn curve on the next frame.
    curve->point1->SetPosition(Vec3(2, 0, -4));
    w.Frames(1);
    EXPECT_TRUE(test::Near(curve->positions[1], Vec3(2, 0, -2), 1e-5f));
}

TEST(DrawCurvesTest, EachStepTakesAtLeastAFrame) {
    CurveWorld w;
    DrawCurves* curve = w.Curve(Vec3(0), Vec3(5, 0, 5), Vec3(10, 0, 0), 50);
    w.Frames(1);
    curve->InitiateObjectFollowOnPath();  // 50 x 0.01 s would be 30 frames
    int frames = 0;
    const Vec3 end(10, 0, 0);
    while (frames < 200 && math::Distance(curve->objectToFollowOnPath->position(), end) > 1e-4f) {
        w.Frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 50);
    EXPECT_LT(frames, 200);
    EXPECT_EQ(curve->currentWayPoint, 49);
}

TEST(DrawCurvesTest, AMovedControlPointBendsTheRestOfATravel) {
    CurveWorld w;
    DrawCurves* curve = w.Curve(Vec3(0), Vec3(5, 0, 5), Vec3(10, 0, 0), 10);
    w.Frames(1);
    curve->InitiateObjectFollowOnPath();
    w.Frames(3);
    curve->point1->SetPosition(Vec3(5, 0, -5));
    w.Frames(60);
    // The last steps went through the bent curve's points.
    EXPECT_TRUE(test::Near(curve->objectToFollowOnPath->position(), Vec3(10, 0, 0), 1e-4f));
    EXPECT_TRUE(test::Near(curve->targetWayPoint, Vec3(10, 0, 0), 1e-4f));
    EXPECT_LT(curve->positions[4].z, 0.f);
}

TEST(DrawCurvesTest, AChainOfThreeRunsOneAfterTheOther) {
    CurveWorld w;
    DrawCurves* a = w.Curve(Vec3(0), Vec3(1, 0, 1), Vec3(2, 0, 0), 5);
    DrawCurves* b = w.Curve(Vec3(2, 0, 0), Vec3(3, 0, 1), Vec3(4, 0, 0), 5);
    DrawCurves* c = w.Curve(Vec3(4, 0, 0), Vec3(5, 0, 1), Vec3(6, 0, 0), 5);
    a->nextDrawCurve = Ref<DrawCurves>(b);
    b->nextDrawCurve = Ref<DrawCurves>(c);
    const Vec3 cStart = c->objectToFollowOnPath->position();
    w.Frames(1);
    a->InitiateObjectFollowOnPath();
    w.Frames(4);
    EXPECT_EQ(b->objectToFollowOnPath->position(), Vec3(0)) << "the second waits for the first";
    w.Frames(40);
    EXPECT_TRUE(test::Near(a->objectToFollowOnPath->position(), Vec3(2, 0, 0), 1e-4f));
    EXPECT_TRUE(test::Near(b->objectToFollowOnPath->position(), Vec3(4, 0, 0), 1e-4f));
    EXPECT_TRUE(test::Near(c->objectToFollowOnPath->position(), Vec3(6, 0, 0), 1e-4f));
    EXPECT_NE(cStart, c->objectToFollowOnPath->position());
}

}  // namespace
}  // namespace tt::game
