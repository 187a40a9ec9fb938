/*
 * Assembles the gate and the three obstacles from primitive meshes, trigger boxes and gameplay
 * components, then registers them by name. Small helpers make the labels, trigger boxes and spot
 * rows, while each builder wires the results into its component's fields. The object that carries
 * the trigger box also carries the layer and the gameplay component, and that object is the root
 * for two obstacles but a child for the gate and the sweeping bar. Registration goes through one
 * lookup per name, so a builder runs only when its template is missing.
 */
#include "game/content/ElementTemplates.h"

#include "game/content/TemplateParts.h"

#include <string>

#include "game/elements/GateLook.h"
#include "game/elements/MovableObs.h"
#include "game/elements/MultiplierTrigger.h"
#include "game/elements/Obstacle.h"
#include "game/elements/Rotate.h"
#include "game/elements/Rotator.h"
#include "game/shared/GameLayers.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

// Height of the gate's centre above the ground; the panel is one unit tall.
constexpr float kGateHeight = 0.6f;

// Built on the first call and then handed out again, so the gate panels share one material and a
// change made to it shows on all panels still using it.
MaterialPtr GatePanelMaterial() {
    static const MaterialPtr m = [] {
        MaterialPtr mat = MakeMaterial(Color(0.1f, 0.78f, 0.72f, 0.55f), "Gate Panel");
        // The colour's alpha of 0.55 needs this blend mode to let the track show through the
        // panel.
        mat->blend = BlendMode::Transparent;
        mat->renderQueue = 3000;
        return mat;
    }();
    return m;
}

MaterialPtr SolidMaterial(const char* name, Color c) {
    return MakeMaterial(c, name);
}

using templateparts::AddMesh;
using templateparts::Node;

// Returns the label rather than its object, because the gate keeps pointers to the labels whose
// text it shows.
TextMesh* AddText(const std::string& name, Transform* parent, Vec3 pos, float size, const std::string& text) {
    GameObject* go = Node(name, parent, pos);
    auto* label = go->AddComponent<TextMesh>();
    label->text = text;
    label->characterSize = size;
    label->color = Color::White();
    label->outlineColor = Color(0.05f, 0.08f, 0.15f, 1.f);
    label->outlineWidth = 0.12f;
    return label;
}

// Size and centre are in the local space of the object, so the box follows it when it moves or
// turns. The box is returned for callers that must store it, as the gate does.
BoxCollider* AddTrigger(GameObject* go, Vec3 size, Vec3 center = Vec3(0)) {
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->SetTrigger(true);
    return box;
}

// The parent is the gate panel, raised by kGateHeight; the negative offset brings the spots back
// to the ground, 0.6 - 0.6 = 0. Changing the height constant therefore keeps them there.
Transform* AddSpots(const char* name, Transform* parent, float z) {
    GameObject* spots = Node(name, parent, {0, -kGateHeight, z});
    for (float x : {-0.4f, 0.f, 0.4f}) Node("Spot", spots->transform(), {x, 0, 0});
    return spots->transform();
}

}  // namespace

// The root stays an empty mount at ground level, and everything else hangs from the raised panel.
// Code that looks for the gate's component or collider has to go to that child, not to the root.
GameObject* MakeGateTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kGate);
    GameObject* panel = Node("Gate Panel", root->transform(), {0, kGateHeight, 0});
    panel->layer = GameLayers::kGate;
    panel->AddComponent<MeshFilter>(primitives::RoundedBox(Vec3(1.4f, 1.f, 0.12f), 0.06f));
    panel->AddComponent<MeshRenderer>(GatePanelMaterial());
    panel->AddComponent<GateLook>();
    // Tall enough that a gate raised on its height levels still reaches the train's cars.
    BoxCollider* box = AddTrigger(panel, {1.4f, 2.5f, 1.f});

    auto* gate = panel->AddComponent<MultiplierTrigger>();
    gate->myCollider = box;
    // Two separate masks let the gate tell the train from single soldiers.
    gate->trainLayer = GameLayers::Mask(GameLayers::kTrain);
    gate->stickmanLayer = GameLayers::Mask(GameLayers::kStickman);
    gate->myText = AddText("Value", panel->transform(), {0, 0, -0.1f}, 0.55f, "X3");

    // Positions here are relative to the panel, so the display sits at 0.6 + 0.75 = 1.35 above the
    // ground.
    GameObject* randomizer = Node("Randomizer", panel->transform(), {0, 0.75f, -0.1f});
    AddMesh("Randomizer Back", randomizer->transform(), primitives::Shared(PrimitiveType::Box),
            SolidMaterial("Randomizer Back", Color(0.08f, 0.12f, 0.3f, 1.f)), {0, 0, 0.04f},
            {1.1f, 0.4f, 0.04f});
    gate->myFirstValueText = AddText("First Value", randomizer->transform(), {-0.3f, 0, 0}, 0.3f, "");
    gate->mySecondValueText = AddText("Second Value", randomizer->transform(), {0.3f, 0, 0}, 0.3f, "");
    // Hidden in the template, so a placed gate starts without the display; the reference stored
    // next is how the gate reaches it.
    randomizer->SetActive(false);
    gate->randomizerParent = randomizer;

    // Both rows start at the same three places; they are kept under separate parents so that the
    // gate can use each for its own kind of recruit.
    gate->addSpotsParent = AddSpots("Add Spots", panel->transform(), 0.f);
    gate->subSpotsParent = AddSpots("Sub Spots", panel->transform(), 0.f);
    return root;
}

GameObject* MakeObstacleTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kObstacle);
    root->layer = GameLayers::kObstacle;
    root->AddComponent<Obstacle>();
    // Centred at 0.3 with a height of 0.6, the box reaches from the ground to 0.6.
    AddTrigger(root, {1.1f, 0.6f, 0.3f}, {0, 0.3f, 0});
    const MaterialPtr steel = SolidMaterial("Saw Steel", Color(0.78f, 0.8f, 0.86f));
    const MaterialPtr danger = SolidMaterial("Saw Red", Color(0.85f, 0.15f, 0.12f));
    AddMesh("Base", root->transform(), primitives::Shared(PrimitiveType::Box), danger, {0, 0.05f, 0},
            {1.2f, 0.1f, 0.35f});
    // The 90 degree turn about z lays the cylinder's axis along x, which stands the flat disc
    // upright on its base.
    GameObject* saw = AddMesh("Saw", root->transform(), primitives::Shared(PrimitiveType::Cylinder), steel,
                              {0, 0.3f, 0}, {1.f, 0.06f, 1.f}, {0, 0, 90});
    // Each tooth is a bar through the disc's centre and shows at both ends, so eight bars 22.5
    // degrees apart cover 180 degrees and give 16 evenly spaced tips. As children they take on the
    // saw's scale: a height of 1.2 becomes 1.2 x 0.06 = 0.072, about as thin as the disc.
    for (int i = 0; i < 8; ++i)
        AddMesh("Tooth", saw->transform(), primitives::Shared(PrimitiveType::Box), steel, {0, 0, 0},
                {0.12f, 1.2f, 1.15f}, {0, 22.5f * static_cast<float>(i), 0});
    auto* spin = saw->AddComponent<Rotate>();
    spin->eulerAngles = {0, 1, 0};
    spin->speed = 360.f;
    return root;
}

GameObject* MakeMovingObstacleTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kMovingObstacle);
    root->layer = GameLayers::kObstacle;
    root->AddComponent<Obstacle>();
    AddTrigger(root, {0.7f, 0.7f, 0.7f}, {0, 0.35f, 0});
    auto* mover = root->AddComponent<MovableObs>();
    // The root itself is the object to move, so the trigger box, ball and spikes travel as one.
    mover->objectToMove = root->transform();
    mover->direction = ObstacleMoveDir::RIGHT;
    mover->distance = 3.f;
    mover->speed = 2.f;
    mover->delayTimeIn = 0.5f;
    mover->delayTimeOut = 0.5f;
    mover->inNoiseRangeUpper = 0.5f;
    const MaterialPtr spikes = SolidMaterial("Spikes", Color(0.3f, 0.3f, 0.35f));
    GameObject* ball =
        AddMesh("Roller", root->transform(), primitives::Shared(PrimitiveType::Sphere),
                SolidMaterial("Roller Red", Color(0.85f, 0.15f, 0.12f)), {0, 0.35f, 0}, Vec3(0.6f));
    // One capsule stays along y, one is turned onto z and one onto x. All pass through the ball's
    // centre, so three meshes make six spikes.
    for (Vec3 e : {Vec3(0, 0, 0), Vec3(90, 0, 0), Vec3(0, 0, 90)})
        AddMesh("Spike", ball->transform(), primitives::Shared(PrimitiveType::Capsule), spikes, {0, 0, 0},
                {0.15f, 0.65f, 0.15f}, e);
    return root;
}

// Only the arm carries the obstacle layer, the Obstacle component and the trigger, so the deadly
// area turns with the bar while the post stands still. The rotator's fields are on the "Arm" child
// too.
GameObject* MakeRotatingObstacleTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kRotatingObstacle);
    const MaterialPtr post = SolidMaterial("Post", Color(0.35f, 0.35f, 0.4f));
    AddMesh("Post", root->transform(), primitives::Shared(PrimitiveType::Cylinder), post, {0, 0.3f, 0},
            {0.3f, 0.3f, 0.3f});
    GameObject* arm = Node("Arm", root->transform(), {0, 0.35f, 0});
    arm->layer = GameLayers::kObstacle;
    arm->AddComponent<Obstacle>();
    // As long as the bar but taller and deeper, 0.5 and 0.3 against 0.2, so a touch counts
    // slightly before the meshes meet.
    AddTrigger(arm, {2.8f, 0.5f, 0.3f});
    auto* rotator = arm->AddComponent<Rotator>();
    rotator->rotateVector = {0, 1, 0};
    rotator->speed = 90.f;
    rotator->selfRotation = false;
    AddMesh("Bar", arm->transform(), primitives::Shared(PrimitiveType::Box),
            SolidMaterial("Bar Red", Color(0.85f, 0.15f, 0.12f)), {0, 0, 0}, {2.8f, 0.2f, 0.2f});
    return root;
}

void RegisterElementTemplates() {
    Engine& e = Engine::Get();
    // Takes the builder itself, not a finished template, so nothing is created when the name is
    // already registered.
    auto put = [&](const char* name, GameObject* (*make)()) {
        if (!e.GetTemplate(name)) e.RegisterTemplate(name, make());
    };
    put(templates::kGate, MakeGateTemplate);
    put(templates::kObstacle, MakeObstacleTemplate);
    put(templates::kMovingObstacle, MakeMovingObstacleTemplate);
    put(templates::kRotatingObstacle, MakeRotatingObstacleTemplate);
}

}  // namespace tt::game
