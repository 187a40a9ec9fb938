#pragma once
// A quadratic Bezier curve through three scene points, drawn by a line renderer and redrawn every
// frame so it follows its points; an object can travel along it point by point, and the next
// curve of a chain takes over at the end.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/LineRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tt::game {

class DrawCurves : public Component {
    TT_COMPONENT(DrawCurves)
public:
    Ref<LineRenderer> lineRenderer;
    Ref<Transform> point0, point1, point2;
    float numPoints = 50;
    std::vector<Vec3> positions;
    Ref<Transform> objectToFollowOnPath;
    int currentWayPoint = 0;
    Vec3 targetWayPoint{0};
    float delayBeforeMove = 0;
    Ref<DrawCurves> nextDrawCurve;
    float timeBetweenPoints = 0.01f;

    void Start() override;
    void Update() override;
    void Visit(FieldVisitor& v) override;

    /// Redraws the curve, then starts the travel.
    void InitiateObjectFollowOnPath();
    /// Starts the travel with the points as they are.
    void MoveOnPath();
    static Vec3 CalculateQuadraticBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2);
    /// Samples the curve at t = 1/n, 2/n, ..., 1 into `positions` and the line renderer.
    void DrawQuadraticCurve();

private:
    int PointCount() const;
    Routine Travel();
};

}  // namespace tt::game
