/*
 * Builds two templates from primitives and particles: a flagged pad with one trigger box on its
 * root, and an object that carries nothing but a puff. Each call creates a fresh object and only
 * returns it, so registering it is the caller's job.
 */
#include "game/content/GoalTemplate.h"

#include "game/content/TemplateParts.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"

namespace tt::game {

using templateparts::AddMesh;

GameObject* MakeGoalTemplate() {
    static const MaterialPtr ring = MakeMaterial(Color(0.2f, 0.85f, 0.45f), "Goal Ring");
    static const MaterialPtr flag = MakeMaterial(Color(1.f, 0.85f, 0.2f), "Goal Flag");
    GameObject* root = Engine::Get().CreateTemplate(templates::kGoal);
    root->SetTag("Goal");
    AddMesh("Pad", root->transform(), primitives::Cylinder(0.6f, 0.04f), ring, {0, 0.02f, 0});
    AddMesh("Pole", root->transform(), primitives::Cylinder(0.04f, 1.1f), flag, {0.5f, 0.55f, 0.5f});
    AddMesh("Flag", root->transform(), primitives::Box({0.34f, 0.22f, 0.03f}), flag, {0.33f, 0.98f, 0.5f});
    // Small enough that only the car that enters the tile touches it, not one passing beside.
    auto* box = root->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({0.8f, 0.8f, 0.8f});
    // Raised by half its height, so the 0.8 box spans 0 to 0.8 above the root instead of sinking
    // halfway below it.
    box->SetCenter({0, 0.4f, 0});
    return root;
}

GameObject* MakeGoalReachedTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kGoalReached);
    particles::Puff(*root->AddComponent<ParticleSystem>());
    return root;
}

}  // namespace tt::game
