#include "game/content/WallTemplates.h"

#include <string>

#include "game/content/GameLayers.h"
#include "game/content/TemplateParts.h"
#include "game/effects/Jellyfier.h"
#include "game/elements/BreakableWall.h"
#include "game/elements/BreakableWallPart.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

using templateparts::AddMesh;
using templateparts::Node;

// The default width of the breakable wall: three tiles of the track.
constexpr float kWallWidth = 4.5f;
constexpr float kPartHeight = 1.2f;
constexpr float kPartThickness = 0.4f;

// x across, y towards -z (the arriving train), z up.
Quat WallFrame() {
    return glm::quat_cast(glm::mat3(Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)));
}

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
    GameObject* part = Node("Wall Part", wall);
    part->layer = GameLayers::kBreakableWall;
    // The piece spans its local x from 0 to 1; the wall stretches it to the next piece.
    GameObject* block = AddMesh("Block", part->transform(),
                                primitives::RoundedBox(Vec3(1.f, kPartThickness, kPartHeight), 0.06f, 3),
                                body, {0.5f, 0.f, kPartHeight * 0.5f});
    block->layer = GameLayers::kBreakableWall;
    auto* box = block->AddComponent<BoxCollider>();
    box->SetSize({1.f, kPartThickness, kPartHeight});
    box->SetTrigger(true);
    auto* jelly = block->AddComponent<Jellyfier>();
    jelly->bounceSpeed = 60.f;
    jelly->fallForce = 6.f;
    jelly->stiffness = 4.f;
    jelly->myCollider = box;
    auto* piece = part->AddComponent<BreakableWallPart>();
    piece->m_Collider = box;
    const MeshPtr capMesh =
        primitives::RoundedBox(Vec3(0.14f, kPartThickness + 0.1f, kPartHeight + 0.1f), 0.05f);
    piece->m_BorderLeft =
        AddMesh("Border Left", part->transform(), capMesh, cap, {0.f, 0.f, kPartHeight * 0.5f});
    piece->m_BorderRight =
        AddMesh("Border Right", part->transform(), capMesh, cap, {1.f, 0.f, kPartHeight * 0.5f});
    part->SetActive(false);
    return part;
}

}  // namespace

GameObject* MakeBreakableWallTemplate() {
    const MaterialPtr body = MakeMaterial(Color(0.35f, 0.62f, 0.95f), "Breakable Wall");
    const MaterialPtr cap = MakeMaterial(Color(0.93f, 0.93f, 0.97f), "Breakable Wall Cap");
    const MaterialPtr spotMat = MakeMaterial(Color(1.f, 0.2f, 0.8f), "Wall Spot");
    const MaterialPtr panelMat = MakeMaterial(Color(0.1f, 0.14f, 0.25f), "Wall Count Panel");

    GameObject* root = Engine::Get().CreateTemplate(templates::kBreakableWall);
    GameObject* wallObject = Node("Wall", root->transform());
    wallObject->transform()->SetLocalRotation(WallFrame());
    wallObject->layer = GameLayers::kBreakableWall;
    Transform* wall = wallObject->transform();

    auto* contact = wallObject->AddComponent<BoxCollider>();
    contact->SetTrigger(true);
    GameObject* partTemplate = BuildWallPart(wall, body, cap);

    GameObject* push = Node("Push Target", wall, {0.f, -1.5f, 0.f});
    GameObject* spots = Node("Spots To Reach", wall);
    for (int i = 0; i < 9; ++i) {
        const float x = -kWallWidth / 2.f + 0.25f + static_cast<float>(i) * (kWallWidth - 0.5f) / 8.f;
        AddMesh("Spot " + std::to_string(i), spots->transform(), primitives::Shared(PrimitiveType::Sphere),
                spotMat, {x, 0.35f, 0.1f}, Vec3(0.1f));
    }
    TextMesh* goal =
        AddLabel("Goal Text", wall, {0.f, kPartThickness * 0.5f + 0.02f, kPartHeight * 0.55f}, 0.7f);
    // Text reads along its own +z: undo the wall frame so the label faces the train.
    goal->transform()->SetLocalRotation(glm::inverse(WallFrame()));

    GameObject* panel = Node("Count Panel", root->transform(), {0.f, kPartHeight + 0.75f, -0.1f});
    AddMesh("Back", panel->transform(), primitives::RoundedBox(Vec3(1.1f, 0.5f, 0.05f), 0.12f), panelMat,
            {0.f, 0.f, 0.05f});
    TextMesh* count = AddLabel("Count Text", panel->transform(), {0.f, 0.f, -0.01f}, 0.42f);

    auto* bw = wallObject->AddComponent<BreakableWall>();
    bw->amount = 20;
    bw->width = kWallWidth;
    bw->m_WallPartObject = partTemplate;
    bw->m_CurveWall = {0.f, -0.55f, -1.f, -0.55f, 0.f};
    bw->m_TextGoal = goal;
    bw->m_BoxCollider = contact;
    bw->pushTargerPos = push->transform();
    bw->spotsToReachParent = spots->transform();
    bw->myCountText = count;
    bw->isUpdateText = true;
    return root;
}

void RegisterWallTemplates() {
    GameLayers::Define();
    Engine& e = Engine::Get();
    auto put = [&](const char* name, auto make) {
        if (!e.GetTemplate(name)) e.RegisterTemplate(name, make());
    };
    put(templates::kBreakableWall, MakeBreakableWallTemplate);
}

}  // namespace tt::game
