/*
 * Samples the curve into `positions` each frame and walks an object through those samples in a
 * routine. Update and the travel share `positions`, so the path is read live while the object
 * moves. When the travel has passed the last sample it starts the next curve's travel, and so on
 * down the chain.
 */
#include "game/effects/DrawCurves.h"

#include <algorithm>
#include <cmath>

#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void DrawCurves::Visit(FieldVisitor& v) {
    v("lineRenderer", lineRenderer);
    v("point0", point0);
    v("point1", point1);
    v("point2", point2);
    v("numPoints", numPoints);
    v("objectToFollowOnPath", objectToFollowOnPath);
    v("delayBeforeMove", delayBeforeMove);
    v("nextDrawCurve", nextDrawCurve);
    v("timeBetweenPoints", timeBetweenPoints);
}

// A fractional or negative count has no meaning for the sampling; it is taken whole, at least 1.
int DrawCurves::PointCount() const {
    // Rounding NaN or infinity gives no usable number, so those count as one point. Otherwise 2.6
    // gives 3, -4 gives 1, and the cap bounds the size of `positions`.
    if (!std::isfinite(numPoints)) return 1;
    return std::max(1, static_cast<int>(std::lround(std::min(numPoints, 100000.f))));
}

void DrawCurves::Start() {
    positions.assign(static_cast<size_t>(PointCount()), Vec3(0));
    if (lineRenderer) lineRenderer->SetPositionCount(PointCount());
}

void DrawCurves::Update() {
    DrawQuadraticCurve();
}

Vec3 DrawCurves::CalculateQuadraticBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
    const float u = 1.f - t;
    return u * u * p0 + 2.f * u * t * p1 + t * t * p2;
}

void DrawCurves::DrawQuadraticCurve() {
    // With a point gone, the samples of the last draw stay as they are.
    if (!point0 || !point1 || !point2) return;
    const int n = PointCount();
    positions.resize(static_cast<size_t>(n));
    const Vec3 p0 = point0->position(), p1 = point1->position(), p2 = point2->position();
    // With n = 4, t runs 0.25, 0.5, 0.75, 1: the last sample is point2 itself, while point0 is
    // left out.
    for (int k = 0; k < n; ++k)
        positions[static_cast<size_t>(k)] =
            CalculateQuadraticBezierPoint(static_cast<float>(k + 1) / static_cast<float>(n), p0, p1, p2);
    if (lineRenderer) lineRenderer->SetPositions(positions);
}

void DrawCurves::InitiateObjectFollowOnPath() {
    DrawQuadraticCurve();
    MoveOnPath();
}

void DrawCurves::MoveOnPath() {
    StartRoutine(*this, Travel(), "Travel");
}

Routine DrawCurves::Travel() {
    co_await Seconds(delayBeforeMove);
    Transform* object = objectToFollowOnPath.get();
    if (!object || positions.empty()) co_return;
    object->SetPosition(positions[0]);
    currentWayPoint = 0;
    // The size is read again on each pass because Update may resize `positions` during the travel.
    while (currentWayPoint < static_cast<int>(positions.size())) {
        // Read when the step begins, so a point moved meanwhile bends the rest of the path.
        targetWayPoint = positions[static_cast<size_t>(currentWayPoint)];
        if (!objectToFollowOnPath) co_return;
        Tween step =
            Tweens::Move(*objectToFollowOnPath, targetWayPoint, timeBetweenPoints).SetEase(Ease::Linear);
        // Waits at least one frame per sample, even if the step is over at once, so 50 points take
        // 50 frames or more.
        do {
            co_await NextFrame();
        } while (step.IsActive());
        ++currentWayPoint;
    }
    co_await NextFrame();
    if (DrawCurves* next = nextDrawCurve.get()) next->MoveOnPath();
}

}  // namespace tt::game
