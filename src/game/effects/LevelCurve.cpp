/*
 * Hands the level's values to the DrawCurves on the same object, links it to its successor by id,
 * and draws once the points are in place.
 */
#include "game/effects/LevelCurve.h"

#include "game/effects/DrawCurves.h"
#include "platform/scene/Engine.h"

namespace tt::game {

void LevelCurve::Start() {
    auto* curve = gameObject()->GetComponent<DrawCurves>();
    if (!curve) return;
    if (curve->point1) curve->point1->SetLocalPosition(controlPoint);
    if (curve->point2) curve->point2->SetLocalPosition(endPoint);
    // A curve naming itself, or an id not found, leaves the link unchanged.
    if (nextCurveId >= 0 && nextCurveId != curveId)
        if (DrawCurves* next = Find(nextCurveId)) curve->nextDrawCurve = Ref<DrawCurves>(next);
    curve->DrawQuadraticCurve();
}

DrawCurves* LevelCurve::Find(int id) {
    // If ids repeat, the first match that has a DrawCurves wins.
    for (LevelCurve* c : FindObjectsOfType<LevelCurve>())
        if (c->curveId == id)
            if (auto* curve = c->gameObject()->GetComponent<DrawCurves>()) return curve;
    return nullptr;
}

}  // namespace tt::game
