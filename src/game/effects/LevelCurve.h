#pragma once
// How a level file places a curve: its control and end points relative to the placed element,
// an id, and the id of the curve that takes over at its end (-1: none).

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt::game {

class DrawCurves;

class LevelCurve : public Component {
    TT_COMPONENT(LevelCurve)
public:
    int curveId = 0;
    int nextCurveId = -1;
    Vec3 controlPoint{0, 2, 2};
    Vec3 endPoint{0, 0, 4};

    void Start() override;
    void Visit(FieldVisitor& v) override {
        v("curveId", curveId);
        v("nextCurveId", nextCurveId);
        v("controlPoint", controlPoint);
        v("endPoint", endPoint);
    }

    /// The placed curve with that id, or null.
    static DrawCurves* Find(int id);
};

}  // namespace tt::game
