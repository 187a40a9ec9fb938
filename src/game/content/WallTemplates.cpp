/*
 * Builds the object trees for the walls, the shooter and the train pads: each Make function
 * creates an Engine template, hangs nodes, meshes and components under it and returns its root.
 * Components are wired by pointer to other parts of the same tree, so a part has to exist before
 * the field that names it is set. Patterns such as the wall part, the ball and the fractured crate
 * stay inactive in the tree. RegisterWallTemplates stores the results by name and passes over
 * names the Engine already has. The train arrives from -z, so +z lies beyond a wall.
 */
#include "game/content/WallTemplates.h"

#include <string>

#include "game/content/TemplateParts.h"
#include "game/effects/Jellyfier.h"
#include "game/elements/BreakableWall.h"
#include "game/elements/BreakableWallPart.h"
#include "game/elements/CrashCrate.h"
#include "game/elements/DestructabelWallManager.h"
#include "game/elements/DestructableWallPart.h"
#include "game/elements/Shooter.h"
#include "game/elements/TrainMoveTrigger.h"
#include "game/meta/ThemeApplier.h"
#include "game/shared/GameLayers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

// The walls wear the level's theme like the track's own walls do.
void WearWallTheme(GameObject* mesh) {
    // The mesh must already have its MeshRenderer, because it is looked up here; AddMesh sees to
    // that.
    auto* a = mesh->AddComponent<ThemeApplier>();
    a->myType = meshType::WALL;
    a->myMesh = mesh->GetComponent<MeshRenderer>();
}

using templateparts::AddMesh;
using templateparts::Node;

// The default width of the breakable wall: three tiles of the track.
constexpr float kWallWidth = 4.5f;
// Height and thickness also place the collider, the caps, the goal label and the count panel, so a
// change here moves them together.
constexpr float kPartHeight = 1.2f;
constexpr float kPartThickness = 0.4f;

// x across, y towards -z (the arriving train), z up.
Quat WallFrame() {
    // The three vectors are the matrix columns, the images of local x, y and z, so a local point
    // (x, y, z) lands at (x, z, -y) under the root. Together they form a pure rotation, which
    // quat_cast needs; a flipped sign in one column would make it a reflection.
    return glm::quat_cast(glm::mat3(Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)));
}

// The dark outline keeps the white text readable on light surfaces. Only name, place and size
// differ between labels.
TextMesh* AddLabel(const std::string& name, Transform* parent, Vec3 pos, float size) {
    GameObject* go = Node(name, parent, pos);
    auto* label = go->AddComponent<TextMesh>();
    label->characterSize = size;
    label->color = Color::White();
    label->outlineColor = Color(0.05f, 0.08f, 0.15f, 1.f);
    label->outlineWidth = 0.12f;
    return label;
}

GameObject* BuildWallPart(Transform* wall, const MaterialPtr& body, const MaterialPtr& cap) {
    // Measures are in the wall frame: x along the wall, y through it, z up. Block and caps are
    // centred at half the height, so the block's foot is at z = 0.
    GameObject* part = Node("Wall Part", wall);
    part->layer = GameLayers::kBreakableWall;
    // The piece spans its local x from 0 to 1; the wall stretches it to the next piece.
    GameObject* block = AddMesh("Block", part->transform(),
                                primitives::RoundedBox(Vec3(1.f, kPartThickness, kPartHeight), 0.06f, 3),
                                body, {0.5f, 0.f, kPartHeight * 0.5f});
    block->layer = GameLayers::kBreakableWall;
    WearWallTheme(block);
    auto* box = block->AddComponent<BoxCollider>();
    // Same size as the block's mesh, so what is touched is what is seen.
    box->SetSize({1.f, kPartThickness, kPartHeight});
    box->SetTrigger(true);
    auto* jelly = block->AddComponent<Jellyfier>();
    jelly->bounceSpeed = 60.f;
    jelly->fallForce = 6.f;
    jelly->stiffness = 4.f;
    jelly->myCollider = box;
    auto* piece = part->AddComponent<BreakableWallPart>();
    piece->m_Collider = box;
    // The caps are 0.1 thicker and higher than the block, so they stand out by 0.05 on each side
    // and cover the joint where two pieces meet.
    const MeshPtr capMesh =
        primitives::RoundedBox(Vec3(0.14f, kPartThickness + 0.1f, kPartHeight + 0.1f), 0.05f);
    piece->m_BorderLeft =
        AddMesh("Border Left", part->transform(), capMesh, cap, {0.f, 0.f, kPartHeight * 0.5f});
    piece->m_BorderRight =
        AddMesh("Border Right", part->transform(), capMesh, cap, {1.f, 0.f, kPartHeight * 0.5f});
    // This is the pattern that MakeBreakableWallTemplate hands to BreakableWall as
    // m_WallPartObject; it is not a visible piece of the wall itself.
    part->SetActive(false);
    return part;
}

// Each piece spans the corridor, so no soldier that runs through the wall passes it by.
constexpr Vec3 kPieceSize(1.4f, 0.8f, 0.3f);

GameObject* Brick(Transform* group, Vec3 pos, const MaterialPtr& mat) {
    GameObject* brick = AddMesh("Brick", group, primitives::RoundedBox(kPieceSize, 0.05f, 2), mat, pos);
    brick->layer = GameLayers::kDestructableWall;
    WearWallTheme(brick);
    auto* box = brick->AddComponent<BoxCollider>();
    box->SetSize(kPieceSize);
    auto* rb = brick->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not move the brick while it is part of the standing wall. The
    // body is handed to DestructableWallPart through myRb.
    rb->isKinematic = true;
    rb->mass = 0.5f;
    auto* part = brick->AddComponent<DestructableWallPart>();
    part->myRb = rb;
    return brick;
}

GameObject* Crate(Transform* group, Vec3 pos, const MaterialPtr& wood, const MaterialPtr& band) {
    const Vec3 size = kPieceSize;
    // The crate's origin is at its foot, unlike the brick's, which is at its centre. Mesh and
    // collider are therefore raised by half the height, 0.4.
    GameObject* crate = Node("Crate", group, pos);
    crate->layer = GameLayers::kDestructableWall;
    GameObject* whole = AddMesh("Whole Crate", crate->transform(), primitives::RoundedBox(size, 0.04f, 3),
                                wood, {0, size.y * 0.5f, 0});
    AddMesh("Band", whole->transform(), primitives::Box(Vec3(1.01f, 0.12f, 1.04f)), band, Vec3(0));
    auto* jelly = whole->AddComponent<Jellyfier>();
    jelly->bounceSpeed = 80.f;
    jelly->fallForce = 4.f;
    jelly->stiffness = 5.f;
    auto* box = crate->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter({0, size.y * 0.5f, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // The shards are built in advance under a node of their own, so whole and broken looks can be
    // exchanged by switching objects.
    GameObject* fractured = Node("Fractured Crate", crate->transform());
    for (int i = 0; i < 6; ++i) {
        // Two layers of three: i % 3 picks the column at x = -0.47, 0 or 0.47, and the integer
        // division i / 3 the layer at y = 0.2 or 0.6. Shard 4 sits at (0, 0.6).
        const Vec3 p(-0.47f + 0.47f * static_cast<float>(i % 3), 0.2f + 0.4f * static_cast<float>(i / 3),
                     0.f);
        const Vec3 shardSize(0.44f, 0.36f, 0.28f);
        // The growing turn of 20 degrees per shard keeps the pieces from looking like a neat grid.
        GameObject* shard = AddMesh("Shard", fractured->transform(), primitives::Box(shardSize), wood, p,
                                    Vec3(1), {0, 20.f * static_cast<float>(i), 12.f});
        shard->AddComponent<BoxCollider>()->SetSize(shardSize);
        shard->AddComponent<Rigidbody>()->mass = 0.2f;
    }
    fractured->SetActive(false);
    // CrashCrate gets both looks and the crate's collider, and the wall part below gets
    // CrashCrate, so the part can reach the crate's broken look.
    auto* look = crate->AddComponent<CrashCrate>();
    look->wholeCrate = whole->GetComponent<MeshRenderer>();
    look->boxCollider = box;
    look->fracturedCrate = fractured;
    auto* part = crate->AddComponent<DestructableWallPart>();
    part->myRb = rb;
    part->isCrate = true;
    part->connectedCrashCrate = look;
    return crate;
}

}  // namespace

GameObject* MakeDestructibleWallTemplate(bool isCrates) {
    const MaterialPtr brick = MakeMaterial(Color(0.85f, 0.45f, 0.3f), "Brick");
    const MaterialPtr wood = MakeMaterial(Color(0.78f, 0.55f, 0.3f), "Crate Wood");
    const MaterialPtr band = MakeMaterial(Color(0.45f, 0.3f, 0.16f), "Crate Band");
    const MaterialPtr plank = MakeMaterial(Color(0.5f, 0.5f, 0.55f), "Wall Base");
    const MaterialPtr marker = MakeMaterial(Color(1.f, 0.2f, 0.8f), "Wall Marker");

    GameObject* root =
        Engine::Get().CreateTemplate(isCrates ? templates::kCrateWall : templates::kDestructibleWall);
    auto* manager = root->AddComponent<DestructabelWallManager>();
    GameObject* markers = Node("Markers", root->transform());
    // Loose pieces land on this floor (the tiles are triggers).
    GameObject* floor = Node("Floor", markers->transform(), {0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({4.5f, 0.2f, 4.5f});
    const MeshPtr sphere = primitives::Shared(PrimitiveType::Sphere);
    // Well beyond the wall: the train draws it 2 units nearer at every attempt.
    manager->endDestination =
        AddMesh("End Destination", markers->transform(), sphere, marker, {0, 0.1f, 6.f}, Vec3(0.2f))
            ->transform();
    manager->leaderDestination =
        AddMesh("Leader Destination", markers->transform(), sphere, marker, {0, 0.1f, -1.2f}, Vec3(0.2f))
            ->transform();

    for (int row = 0; row < 3; ++row) {
        // The rows stand at z = -0.45, 0 and 0.45, so "Row 1" is the one the train meets first.
        const float z = (static_cast<float>(row) - 1.f) * 0.45f;
        GameObject* group = Node("Row " + std::to_string(row + 1), root->transform());
        group->layer = GameLayers::kDestructableWall;
        // What the slide finds one tile ahead; it goes with the row.
        auto* detector = group->AddComponent<BoxCollider>();
        detector->SetTrigger(true);
        detector->SetSize({1.5f, 0.9f, 0.44f});
        // The row object itself stays at the origin, so the row's z has to go into the collider's
        // centre and into each child. At 0.44 deep and 0.45 apart, neighbouring detectors leave a
        // gap of 0.01.
        detector->SetCenter({0, 0.4f, z});
        AddMesh("Base", group->transform(), primitives::Box(Vec3(1.46f, 0.06f, 0.4f)), plank, {0, 0.03f, z});
        // Both kinds rest on the base, whose top is at 0.06. A crate is placed by its foot at
        // 0.06, a brick by its centre at 0.06 + 0.4 = 0.46.
        if (isCrates)
            Crate(group->transform(), {0, 0.06f, z}, wood, band);
        else
            Brick(group->transform(), {0, 0.46f, z}, brick);
    }
    return root;
}

GameObject* MakeShooterTemplate() {
    const MaterialPtr steel = MakeMaterial(Color(0.35f, 0.38f, 0.45f), "Shooter");
    const MaterialPtr ballMat = MakeMaterial(Color(0.15f, 0.15f, 0.18f), "Ball");
    GameObject* root = Engine::Get().CreateTemplate(templates::kShooter);
    // The cylinder's length runs along y; the quarter turn about x lays it along z, the line from
    // spawn point to target.
    AddMesh("Barrel", root->transform(), primitives::Shared(PrimitiveType::Cylinder), steel, {0, 0.5f, 0},
            {0.3f, 0.5f, 0.3f}, {90, 0, 0});
    GameObject* spawn = Node("Spawn Point", root->transform(), {0, 0.5f, 0.4f});
    GameObject* target = Node("Target", root->transform(), {0, 0.5f, 4.5f});
    // The ball rests at the spawn point and stays inactive, as it is the pattern given to the
    // shooter. The target is 4.1 units further along +z.
    GameObject* ball = AddMesh("Ball", root->transform(), primitives::Shared(PrimitiveType::Sphere), ballMat,
                               {0, 0.5f, 0.4f}, Vec3(0.25f));
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->mass = 0.05f;
    ball->SetActive(false);
    auto* shooter = root->AddComponent<Shooter>();
    shooter->ball = ball;
    shooter->spawnPoint = spawn->transform();
    shooter->target = target->transform();
    shooter->shootEvery = 2.f;
    return root;
}

GameObject* MakeBreakableWallTemplate() {
    const MaterialPtr body = MakeMaterial(Color(0.35f, 0.62f, 0.95f), "Breakable Wall");
    const MaterialPtr cap = MakeMaterial(Color(0.93f, 0.93f, 0.97f), "Breakable Wall Cap");
    const MaterialPtr spotMat = MakeMaterial(Color(1.f, 0.2f, 0.8f), "Wall Spot");
    const MaterialPtr panelMat = MakeMaterial(Color(0.1f, 0.14f, 0.25f), "Wall Count Panel");

    GameObject* root = Engine::Get().CreateTemplate(templates::kBreakableWall);
    GameObject* wallObject = Node("Wall", root->transform());
    // Only the wall object is turned into the wall frame. The root keeps its axes, so the count
    // panel can hang from it upright.
    wallObject->transform()->SetLocalRotation(WallFrame());
    wallObject->layer = GameLayers::kBreakableWall;
    Transform* wall = wallObject->transform();

    // No size is given here; the box is passed to BreakableWall below as m_BoxCollider.
    auto* contact = wallObject->AddComponent<BoxCollider>();
    contact->SetTrigger(true);
    GameObject* partTemplate = BuildWallPart(wall, body, cap);

    // In the wall frame, y = -1.5 is 1.5 units beyond the wall, on the side away from the train.
    GameObject* push = Node("Push Target", wall, {0.f, -1.5f, 0.f});
    GameObject* spots = Node("Spots To Reach", wall);
    for (int i = 0; i < 9; ++i) {
        // Nine spots with 0.25 left free at either end: the first is at x = -2, the step is 4 / 8
        // = 0.5 and the last is at 2. Their y of 0.35 puts them in front of the wall.
        const float x = -kWallWidth / 2.f + 0.25f + static_cast<float>(i) * (kWallWidth - 0.5f) / 8.f;
        AddMesh("Spot " + std::to_string(i), spots->transform(), primitives::Shared(PrimitiveType::Sphere),
                spotMat, {x, 0.35f, 0.1f}, Vec3(0.1f));
    }
    // The wall moves the label along its thickness with the bend; the anchor keeps it on the
    // face towards the train.
    GameObject* anchor = Node("Goal Anchor", wall, {0.f, kPartThickness * 0.5f + 0.03f, kPartHeight * 0.55f});
    TextMesh* goal = AddLabel("Goal Text", anchor->transform(), Vec3(0), 0.7f);
    // Text reads along its own +z: undo the wall frame so the label faces the train.
    goal->transform()->SetLocalRotation(glm::inverse(WallFrame()));

    // The panel's centre is 0.75 above the wall's top edge. Its text sits at z = -0.01 and the
    // back plate behind it at 0.05, so the plate does not hide the number from the train.
    GameObject* panel = Node("Count Panel", root->transform(), {0.f, kPartHeight + 0.75f, -0.1f});
    AddMesh("Back", panel->transform(), primitives::RoundedBox(Vec3(1.1f, 0.5f, 0.05f), 0.12f), panelMat,
            {0.f, 0.f, 0.05f});
    TextMesh* count = AddLabel("Count Text", panel->transform(), {0.f, 0.f, -0.01f}, 0.42f);

    auto* bw = wallObject->AddComponent<BreakableWall>();
    bw->amount = 20;
    bw->width = kWallWidth;
    bw->m_WallPartObject = partTemplate;
    // The bend reads the same from both ends, and it has to: FlipMap reverses only a bend written
    // in the level and adds none when the key is absent, so a lopsided default would not be
    // mirrored.
    bw->m_CurveWall = {0.f, -0.55f, -1.f, -0.55f, 0.f};
    bw->m_TextGoal = goal;
    bw->m_BoxCollider = contact;
    bw->pushTargerPos = push->transform();
    bw->spotsToReachParent = spots->transform();
    bw->myCountText = count;
    bw->isUpdateText = true;
    return root;
}

GameObject* MakeTrainMovePadTemplate(bool isReflector) {
    const MaterialPtr rim = MakeMaterial(Color(0.93f, 0.93f, 0.97f), "Pad Rim");
    const MaterialPtr face = isReflector ? MakeMaterial(Color(0.55f, 0.85f, 1.f), "Reflector")
                                         : MakeMaterial(Color(0.35f, 0.85f, 0.45f), "Nav Move Pad");
    GameObject* root =
        Engine::Get().CreateTemplate(isReflector ? templates::kReflector : templates::kNavMovePad);
    // Rim and face both stand on y = 0, but the face is 0.06 thick against 0.05, so its top lies
    // above the rim's and the two surfaces do not flicker.
    AddMesh("Rim", root->transform(), primitives::Cylinder(0.62f, 0.05f, 32), rim, {0, 0.025f, 0});
    AddMesh("Face", root->transform(), primitives::Cylinder(0.52f, 0.06f, 32), face, {0, 0.03f, 0});
    if (isReflector) {
        // A low mirror across the far side: the train bounces back off it.
        AddMesh("Mirror", root->transform(), primitives::RoundedBox(Vec3(1.2f, 0.5f, 0.08f), 0.03f), face,
                {0, 0.3f, 0.62f});
    } else {
        // Chevrons along the way the soldiers walk (+z before any yaw).
        for (int i = 0; i < 2; ++i) {
            const float z = -0.15f + 0.3f * static_cast<float>(i);
            // The two bars turn opposite ways, 40 degrees each, so their inner ends point towards
            // +z and form the tip of the arrow.
            for (float side : {-1.f, 1.f})
                AddMesh("Chevron", root->transform(), primitives::Box(Vec3(0.34f, 0.03f, 0.08f)), rim,
                        {side * 0.11f, 0.07f, z}, Vec3(1), {0, side * 40.f, 0});
        }
    }
    auto* pad = root->AddComponent<TrainMoveTrigger>();
    pad->move = isReflector ? TrainMove::REFLECT : TrainMove::NAVMESH;
    return root;
}

void RegisterWallTemplates() {
    // The layers are defined before any builder assigns them to an object.
    GameLayers::Define();
    Engine& e = Engine::Get();
    // Takes the builder rather than its result, so for a name already registered no tree is built
    // and the existing template stays. Calling this function again therefore adds nothing.
    auto put = [&](const char* name, auto make) {
        if (!e.GetTemplate(name)) e.RegisterTemplate(name, make());
    };
    put(templates::kBreakableWall, MakeBreakableWallTemplate);
    put(templates::kDestructibleWall, [] { return MakeDestructibleWallTemplate(false); });
    put(templates::kCrateWall, [] { return MakeDestructibleWallTemplate(true); });
    put(templates::kShooter, MakeShooterTemplate);
    put(templates::kReflector, [] { return MakeTrainMovePadTemplate(true); });
    put(templates::kNavMovePad, [] { return MakeTrainMovePadTemplate(false); });
}

}  // namespace tt::game
