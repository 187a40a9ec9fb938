/*
 * Builds two templates in code, a line with a rider set on it and a flat mark with a trigger, and
 * files each in the engine's registry under its name. The builders run only for names the registry
 * lacks. Neither template refers to the other here, so a curve and its mark are paired only once
 * they are placed.
 */
#include "game/content/CurveTemplates.h"

#include "game/content/TemplateParts.h"
#include "game/effects/DrawCurves.h"
#include "game/effects/LevelCurve.h"
#include "game/elements/CurveTrigger.h"
#include "game/shared/GameLayers.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

using templateparts::AddMesh;
using templateparts::Node;

GameObject* MakeCurveTemplate() {
    GameObject* root = Engine::Get().CreateTemplate("Curve");
    auto* line = root->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.08f;
    line->startColor = Color(1.f, 0.85f, 0.2f);
    line->endColor = Color(1.f, 0.45f, 0.1f);
    auto* curve = root->AddComponent<DrawCurves>();
    curve->lineRenderer = Ref<LineRenderer>(line);
    // The three points and the rider are children of the root, so moving or turning a placed curve
    // carries its whole path along.
    curve->point0 = Ref<Transform>(Node("Point 0", root->transform())->transform());
    curve->point1 = Ref<Transform>(Node("Point 1", root->transform(), {0, 2, 2})->transform());
    curve->point2 = Ref<Transform>(Node("Point 2", root->transform(), {0, 0, 4})->transform());
    GameObject* rider = AddMesh("Rider", root->transform(), primitives::Shared(PrimitiveType::Sphere),
                                MakeMaterial(Color(1.f, 0.6f, 0.1f), "Curve Rider"), {0, 0, 0}, Vec3(0.35f));
    curve->objectToFollowOnPath = Ref<Transform>(rider->transform());
    root->AddComponent<LevelCurve>();
    return root;
}

GameObject* MakeCurveTriggerTemplate() {
    GameObject* root = Engine::Get().CreateTemplate("CurveTrigger");
    // Half of the 0.04 height is 0.02, so the mark's underside lies exactly at ground level.
    AddMesh("Mark", root->transform(), primitives::Shared(PrimitiveType::Box),
            MakeMaterial(Color(1.f, 0.75f, 0.2f), "Curve Trigger"), {0, 0.02f, 0}, {0.9f, 0.04f, 0.9f});
    auto* trigger = root->AddComponent<CurveTrigger>();
    // The field takes a bit mask rather than a layer number, hence the call to Mask.
    trigger->trainLayer = GameLayers::Mask(GameLayers::kTrain);
    return root;
}

}  // namespace

void RegisterCurveTemplates() {
    Engine& e = Engine::Get();
    if (!e.GetTemplate("Curve")) e.RegisterTemplate("Curve", MakeCurveTemplate());
    if (!e.GetTemplate("CurveTrigger")) e.RegisterTemplate("CurveTrigger", MakeCurveTriggerTemplate());
}

}  // namespace tt::game
