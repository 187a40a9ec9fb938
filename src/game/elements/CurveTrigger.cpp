/*
 * Polls an overlap box at its own position each frame until something on trainLayer is inside,
 * then starts the curve whose id is curveId.
 */
#include "game/elements/CurveTrigger.h"

#include "game/effects/DrawCurves.h"
#include "game/effects/LevelCurve.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"

namespace tt::game {

void CurveTrigger::Update() {
    if (isTriggered) return;
    if (Physics::OverlapBox(transform()->position(), halfExtents, transform()->rotation(), trainLayer)
            .empty())
        return;
    // Set before the lookup, so an unknown id is tried once and not every frame.
    isTriggered = true;
    if (DrawCurves* curve = LevelCurve::Find(curveId)) curve->InitiateObjectFollowOnPath();
}

}  // namespace tt::game
