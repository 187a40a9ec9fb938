/*
 * Builds the final gate template and, for each level, the arena behind that gate. The arena's
 * layout is derived from the gate tile's position and the level's army settings: the tile's far
 * edge gives the fight spot, the fight spot gives the front row, and the army's size gives the
 * ground and walls. The same points are then passed to the gate, the game manager, the fight
 * camera and the boss manager, so that they agree on where the fight happens. Those are found
 * through shared instances and tags, so they must exist before the arena is built; a missing one
 * is skipped.
 */
#include "game/content/FightTemplates.h"

#include <algorithm>
#include <cmath>

#include "game/content/EnemyArmy.h"
#include "game/content/LevelFile.h"
#include "game/content/LevelTemplates.h"
#include "game/content/TemplateParts.h"
#include "game/elements/CustomRotator.h"
#include "game/elements/FinalGateTrigger.h"
#include "game/flow/GameManager.h"
#include "game/flow/LockCameraX.h"
#include "game/meta/ThemeApplier.h"
#include "game/shared/GameLayers.h"
#include "game/units/BossManager.h"
#include "game/units/Stickman.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

using templateparts::AddMesh;
using templateparts::Node;

// Upper limit on the troop count a level file can ask for; ArmySettings clamps to it.
constexpr int kMaxArmy = 4000;

struct FightColors {
    MaterialPtr stone, door, banner, arena, spot;
};

// The materials are made on the first call and shared by the gate and the arena from then on.
const FightColors& Colors() {
    static const FightColors c = [] {
        FightColors f;
        f.stone = MakeMaterial(Color(0.6f, 0.56f, 0.55f), "Gate Stone");
        f.door = MakeMaterial(Color(0.55f, 0.36f, 0.2f), "Gate Door");
        f.banner = MakeMaterial(Color(0.9f, 0.2f, 0.18f), "Gate Banner");
        f.arena = MakeMaterial(Color(0.86f, 0.74f, 0.52f), "Arena Sand");
        f.arena->SetFloat("_EdgeWidth", 0.01f);
        f.spot = MakeMaterial(Color(1.f, 1.f, 1.f, 0.5f), "Fight Spot");
        return f;
    }();
    return c;
}

// Starts from the defaults of EnemyArmy and overwrites only the fields the level names, so a level
// without the section gets 10 troops in 6 columns. The component serves as a plain value here and
// is attached to no object.
EnemyArmy ArmySettings(const LevelDesc& desc) {
    EnemyArmy army;
    if (const auto* settings = desc.Manager("enemyarmy"))
        for (const FieldSetting& s : *settings) SetFieldByName(army, s.name, s.value);
    army.troops = std::clamp(army.troops, 0, kMaxArmy);
    // The column count is a divisor in BuildFightArena, so it must not be zero. A troop count of
    // zero is allowed and gives an army with no rows.
    army.columns = std::max(army.columns, 1);
    return army;
}

// Returns null when the template is not available, so callers test the result before using it. The
// position is in world space, and a null parent leaves the unit at the top of the scene.
GameObject* Spawn(const char* templ, Vec3 pos, Transform* parent) {
    GameObject* t = LevelTemplate(templ);
    if (!t) return nullptr;
    // Facing the gate, the way the player's army comes from.
    return Instantiate(*t, pos, math::Euler(0, 180, 0), parent);
}

}  // namespace

GameObject* MakeFinalGateTemplate() {
    const FightColors& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kFinalGate);
    const MeshPtr box = primitives::RoundedBox(Vec3(1), 0.05f);
    for (float x : {-0.85f, 0.85f})
        AddMesh("Pillar", root->transform(), box, c.stone, {x, 1.1f, 0}, {0.3f, 2.2f, 0.45f});
    AddMesh("Lintel", root->transform(), box, c.stone, {0, 2.35f, 0}, {2.1f, 0.35f, 0.5f});
    AddMesh("Banner", root->transform(), box, c.banner, {0, 1.95f, -0.05f}, {1.2f, 0.45f, 0.1f});
    GameObject* label = Node("Sign", root->transform(), {0, 1.95f, -0.12f});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "FIGHT";
    text->characterSize = 0.32f;
    text->outlineWidth = 0.08f;

    auto* gate = root->AddComponent<FinalGateTrigger>();
    // Hinges at the pillars; each leaf swings forwards, away from the arriving train.
    for (float side : {-1.f, 1.f}) {
        // The leaf hangs from an unscaled node at the pillar so that it turns about its outer edge
        // rather than its middle. For the right side the hinge is at 0.7 and the leaf's centre at
        // 0.7 - 0.35 = 0.35; with a width of 0.68 it spans 0.01 to 0.69, leaving a gap of 0.02
        // between the closed leaves.
        GameObject* hinge =
            Node(side < 0 ? "Door Left" : "Door Right", root->transform(), {0.7f * side, 0, 0});
        AddMesh("Leaf", hinge->transform(), box, c.door, {-0.35f * side, 0.8f, 0}, {0.68f, 1.6f, 0.08f});
        auto* rot = hinge->AddComponent<CustomRotator>();
        rot->isRotateToAngle = true;
        rot->objToRotate = hinge->transform();
        // The sign follows the side, so the two leaves turn in opposite directions and open the
        // same way.
        rot->rotateToAngle = Vec3(0, 105.f * side, 0);
        rot->rotateToAngleDuration = 0.5f;
        rot->rotateToAngleEase = Ease::OutBack;
        gate->myDoors.emplace_back(rot);
    }
    auto* trigger = root->AddComponent<BoxCollider>();
    trigger->SetSize({1.4f, 2.f, 1.4f});
    trigger->SetCenter({0, 1.f, 0});
    trigger->SetTrigger(true);
    // Only its size is used, by the gate's own query.
    trigger->SetEnabled(false);
    gate->myCollider = trigger;
    gate->trainLayer = GameLayers::Mask(GameLayers::kTrain);

    // The offset of 4 is only the template's default; BuildFightArena moves the spot to the fight
    // spot it works out.
    GameObject* spot = AddMesh("Go To Spot", root->transform(), primitives::Shared(PrimitiveType::Cylinder),
                               c.spot, {0, 0.02f, 4.f}, {0.6f, 0.02f, 0.6f});
    gate->goToSpot = spot->transform();
    GameObject* hit = Node("Hit Effect", root->transform(), {0, 1.f, 0});
    auto* ps = hit->AddComponent<ParticleSystem>();
    particles::Puff(*ps);
    // Set after the preset, so this one burst of 24 particles at time zero stands whatever list
    // the preset left.
    ps->bursts = {{0.f, 24}};
    hit->SetActive(false);
    gate->hitEffect = hit;
    return root;
}

void RegisterFightTemplates() {
    Engine& e = Engine::Get();
    if (!e.GetTemplate(templates::kFinalGate))
        e.RegisterTemplate(templates::kFinalGate, MakeFinalGateTemplate());
}

// Expects finalPos at the centre of the final gate's tile and no null entries in placedEnemies.
// The gate and the managers should already be in the scene, since each is looked up once here. The
// returned spot is the point the gate, the game manager and the camera were given, so later
// building can start from it.
Vec3 BuildFightArena(const LevelDesc& desc, Vec3 finalPos, const std::vector<GameObject*>& placedEnemies) {
    const EnemyArmy army = ArmySettings(desc);
    // The far edge of the gate's tile. With a tile at z = 40 and a pitch of 2 it is 41, which puts
    // the fight spot at 44.5.
    const float edge = finalPos.z + desc.pitch * 0.5f;
    const Vec3 fightSpot(finalPos.x, 0, edge + 3.5f);
    // Rounds up, so a part-filled last row counts: 10 troops in 6 columns give 15 / 6 = 2 rows,
    // and no troops give 0.
    const int rows = (army.troops + army.columns - 1) / army.columns;
    const float armyWidth = static_cast<float>(army.columns - 1) * army.spacing;
    // Counts the gaps between rows, not the rows; the lower bound stops an empty army from getting
    // a negative depth.
    const float armyDepth = static_cast<float>(std::max(rows - 1, 0)) * army.spacing;
    const float front = fightSpot.z + army.distance;
    const Vec3 armyCentre(fightSpot.x, 0, front + armyDepth * 0.5f);

    // Ground the soldiers walk on: from the gate's tile to behind the last row.
    const float width = std::max(10.f, armyWidth + 4.f);
    // The margin of 3 leaves ground behind the last row. With the default settings the sum is 6.5
    // + 0.5 + 3 = 10, so the minimum of 12 applies; larger armies stretch the arena.
    const float depth = std::max(12.f, front + armyDepth + 3.f - edge);
    GameObject* arena = GameObject::Create("Fight Arena");
    arena->transform()->SetPosition(Vec3(finalPos.x, 0, edge + depth * 0.5f));
    GameObject* ground =
        AddMesh("Ground", arena->transform(), primitives::RoundedBox(Vec3(width, 0.3f, depth), 0.08f),
                Colors().arena, {0, -0.15f, 0});
    // The arena is ground like the tiles: it wears the theme's ground.
    auto* look = arena->AddComponent<ThemeApplier>();
    look->myType = meshType::GROUND;
    look->myMesh = ground->GetComponent<MeshRenderer>();
    auto* nav = arena->AddComponent<NavMeshSource>();
    // Kept disabled while its box is filled in, so that enabling it presents the final centre and
    // size rather than the defaults.
    nav->SetEnabled(false);
    nav->center = {0, -0.15f, 0};
    nav->size = {width, 0.3f, depth};
    nav->SetEnabled(true);

    // Low walls round the arena keep pushed troops on it; the side towards the gate stays open.
    const float wallHeight = 0.6f;
    // The local position names the wall's foot; adding half the height puts its underside on the
    // ground.
    auto wall = [&](const char* name, Vec3 local, Vec3 size) {
        GameObject* go = Node(name, arena->transform(), local + Vec3(0, wallHeight * 0.5f, 0));
        go->layer = GameLayers::kDefault;
        go->AddComponent<BoxCollider>()->SetSize(size);
    };
    wall("Arena Wall Far", {0, 0, depth * 0.5f}, {width, wallHeight, 0.2f});
    wall("Arena Wall Left", {-width * 0.5f, 0, 0}, {0.2f, wallHeight, depth});
    wall("Arena Wall Right", {width * 0.5f, 0, 0}, {0.2f, wallHeight, depth});
    for (float side : {-1.f, 1.f}) {
        // Two pieces flank an opening as wide as the gate's tile. With a width of 10 and a pitch
        // of 2 each piece is 4 long and centred 3 from the middle, covering 1 to 5 and leaving 2
        // free.
        const float w = width * 0.5f - desc.pitch * 0.5f;
        wall("Arena Wall Near", {side * (desc.pitch * 0.5f + w * 0.5f), 0, -depth * 0.5f},
             {w, wallHeight, 0.2f});
    }

    GameManager* gm = GameManager::sharedInstance.get();
    if (FinalGateTrigger* gate = FinalGateTrigger::sharedInstance.get()) {
        if (Transform* spot = gate->goToSpot.get()) spot->SetPosition(fightSpot);
    }
    if (gm) {
        gm->SetFinalFightPosition(fightSpot);
        if (gm->fightCamera) {
            gm->fightCamera->transform()->SetPosition(fightSpot + Vec3(0, 10.5f, -9.f));
            gm->fightCamera->transform()->SetEulerAngles({46, 0, 0});
            // Centred on the arena, also while it follows the soldiers on into the bonus phase.
            if (!gm->fightCamera->GetComponent<LockCameraX>())
                gm->fightCamera->AddComponent<LockCameraX>()->m_XPosition = fightSpot.x;
        }
    }

    GameObject* parentObject = FindWithTag("Boss Troops Parent");
    Transform* parent = parentObject ? parentObject->transform() : nullptr;
    // The parent has to move before units are attached to it; moving it afterwards would drag them
    // away from their places. Without the tagged object, units are still spawned but stay
    // unparented.
    if (parent) parent->SetPosition(armyCentre);
    std::vector<GameObject*> giants;
    // Giants already placed in the level are set aside here and attached after the spawned troops,
    // while ordinary units join the parent at once and keep their world positions.
    for (GameObject* go : placedEnemies) {
        const Stickman* unit = go->GetComponent<Stickman>();
        if (unit && unit->isGiant)
            giants.push_back(go);
        else if (parent)
            go->transform()->SetParent(parent, true);
    }
    for (int i = 0; i < army.troops; ++i) {
        const int r = i / army.columns, col = i % army.columns;
        // The last row may be short, and centring uses its real count. For troop index 7 of 10 in
        // 6 columns, r and col are both 1 and the row holds 4, so at a spacing of 0.5 x is (1 -
        // 1.5) x 0.5 = -0.25.
        const int inRow = std::min(army.columns, army.troops - r * army.columns);
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * army.spacing;
        // Every other row shifted half a step, so the rows read as a crowd rather than a grid.
        const float jitter = (r % 2) ? army.spacing * 0.25f : 0.f;
        // The row shift is negated along with x, so a mirrored level gets an exact reflection:
        // -0.25 + 0.125 = -0.125 becomes 0.125.
        const float side = desc.mirrored ? -(x + jitter) : x + jitter;
        const Vec3 p(fightSpot.x + side, 0, front + static_cast<float>(r) * army.spacing);
        if (GameObject* go = Spawn(templates::kEnemyTroop, p, parent))
            go->name = "Enemy " + std::to_string(i + 1);
    }
    if (army.giant)
        if (GameObject* go = Spawn(templates::kGiant, fightSpot + Vec3(0, 0, 1.5f), parent)) {
            // The level's values replace those of the template on this copy only. The giant
            // template must carry a Stickman, as the pointer is used directly.
            auto* g = go->GetComponent<Stickman>();
            g->health = army.giantHealth;
            g->giantSmashKillAmount = army.giantSmashKillAmount;
            g->coolDownTime = army.giantCoolDownTime;
            g->detectionRadius = army.giantDetectionRadius;
            g->repelForce = army.giantRepelForce;
            giants.push_back(go);
        }
    // The giant is the last unit of the enemy node: troops wait for the escort by that count.
    for (GameObject* go : giants)
        if (parent) go->transform()->SetParent(parent, true);

    if (army.shape != ArmyShape::None)
        if (GameObject* shapes = FindWithTag("Boss Shapes")) {
            shapes->transform()->SetPosition(armyCentre);
            GameObject* shape = Node("Army Shape", shapes->transform());
            shape->layer = GameLayers::kGate;
            Collider* c = nullptr;
            if (army.shape == ArmyShape::Circle) {
                auto* s = shape->AddComponent<SphereCollider>();
                // Keeps the radius positive even if the level gives zero or a negative size; the
                // box branch does the same for each side.
                s->SetRadius(std::max(army.shapeSize.x, 0.1f));
                c = s;
            } else {
                auto* b = shape->AddComponent<BoxCollider>();
                b->SetSize(glm::max(army.shapeSize, Vec3(0.1f)));
                c = b;
            }
            // As a trigger the shape marks an area without blocking the units that stand in it.
            c->SetTrigger(true);
        }

    if (BossManager* boss = BossManager::sharedInstance.get())
        if (GameObject* panelTemplate = LevelTemplate(templates::kCountPanel)) {
            // The panel floats 2.2 above the ground and half a unit behind the last row, since
            // armyCentre lies midway through the army's depth.
            GameObject* panel = Instantiate(
                *panelTemplate, armyCentre + Vec3(0, 2.2f, armyDepth * 0.5f + 0.5f), Quat(1, 0, 0, 0));
            panel->name = "Enemy Count";
            boss->troopsCountPanel = panel;
            // The first text found in the panel becomes the counter; a panel without one leaves
            // the manager's text field as it was.
            if (auto texts = panel->GetComponentsInChildren<TextMesh>(); !texts.empty())
                boss->troopsCountText = texts.front();
        }
    return fightSpot;
}

}  // namespace tt::game
