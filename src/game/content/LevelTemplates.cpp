/*
 * Builds the objects a level is made of from primitives, in code, and registers them with the
 * engine as named templates. LevelTemplate is the way in: the first request runs
 * RegisterLevelTemplates, which calls the makers in an order that lets later templates refer to
 * earlier ones. The soldier, recruit, enemy and giant come from one builder and differ in colour,
 * layer, scale and unit settings. The makers draw on one palette, so a change to a palette
 * material reaches each mesh that uses it.
 */
#include "game/content/LevelTemplates.h"

#include "game/content/TemplateParts.h"

#include "game/effects/GrassRandomizer.h"

#include <cmath>
#include <vector>

#include "game/content/BonusTemplates.h"
#include "game/content/CurveTemplates.h"
#include "game/content/ElementTemplates.h"
#include "game/content/FightTemplates.h"
#include "game/content/GoalTemplate.h"
#include "game/content/WallTemplates.h"
#include "game/crowd/Follower.h"
#include "game/crowd/FollowerTrigger.h"
#include "game/crowd/InvisibleWallManager.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TileController.h"
#include "game/crowd/TroopsHolder.h"
#include "game/effects/Jellyfier.h"
#include "game/elements/AnimationTrigger.h"
#include "game/flow/LookAtCamera.h"
#include "game/meta/ThemeApplier.h"
#include "game/shared/GameLayers.h"
#include "game/units/SoldierRig.h"
#include "game/units/Stickman.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/render/WorldOverlay.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

namespace {

// The edge of a tile and also the train's step. Tile, wall block, invisible walls and
// distanceBetweenMovePoints all take it from here, so that one move carries a car exactly one tile
// on.
constexpr float kPitch = 1.5f;

struct Palette {
    MaterialPtr sand, grass, blue, red, recruit, steel, gold, wood, headCar, wall, panel, stone, bar, barBack;
};

const Palette& Colors() {
    // Built on the first call and kept. The palette is const, but the materials behind its
    // pointers can still be changed, as GrassWindMaterial does.
    static const Palette p = [] {
        Palette c;
        c.sand = MakeMaterial(Color(0.93f, 0.82f, 0.6f), "Sand");
        c.sand->SetFloat("_EdgeWidth", 0.04f);
        c.grass = MakeMaterial(Color(0.35f, 0.72f, 0.28f), "Grass");
        c.blue = MakeMaterial(Color(0.15f, 0.35f, 0.95f), "Player Blue");
        c.red = MakeMaterial(Color(0.9f, 0.2f, 0.18f), "Enemy Red");
        c.recruit = MakeMaterial(Color(0.55f, 0.62f, 0.75f), "Recruit Grey");
        c.steel = MakeMaterial(Color(0.82f, 0.84f, 0.9f), "Steel");
        c.gold = MakeMaterial(Color(1.f, 0.8f, 0.15f), "Gold");
        c.wood = MakeMaterial(Color(0.62f, 0.42f, 0.25f), "Wood");
        c.headCar = MakeMaterial(Color(0.95f, 0.95f, 0.97f), "Head Car");
        c.wall = MakeMaterial(Color(0.72f, 0.55f, 0.45f), "Wall");
        c.wall->SetFloat("_EdgeWidth", 0.06f);
        c.panel = MakeMaterial(Color(0.08f, 0.12f, 0.3f, 0.85f), "Count Panel");
        // The panel colour has an alpha of 0.85, which needs transparent blending to show what
        // lies behind it.
        c.panel->blend = BlendMode::Transparent;
        c.stone = MakeMaterial(Color(0.55f, 0.5f, 0.5f), "Stone");
        c.bar = MakeMaterial(Color(0.9f, 0.15f, 0.15f), "Health");
        c.barBack = MakeMaterial(Color(0.1f, 0.1f, 0.1f), "Health Back");
        return c;
    }();
    return p;
}

using templateparts::AddMesh;
using templateparts::Node;

MeshPtr Shared(PrimitiveType t) {
    return primitives::Shared(t);
}

// The applier sits on the owner while the renderer it recolours belongs to `mesh`, which must
// already have one.
void ThemeMesh(GameObject& owner, GameObject* mesh, meshType type) {
    auto* a = owner.AddComponent<ThemeApplier>();
    a->myType = type;
    a->myMesh = mesh->GetComponent<MeshRenderer>();
}

/// The "+1" that pops above a new soldier and goes when its particles are gone: a template,
/// made under a soldier the first time it shows.
GameObject* MakePlusOne() {
    GameObject* fx = Engine::Get().CreateTemplate("Plus One");
    fx->transform()->SetLocalPosition({0, 1.3f, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // The preset comes first, so that the settings after it have the last word.
    particles::Puff(*ps);
    ps->startColors = {Color(1.f, 0.95f, 0.4f)};
    ps->startSize = {0.06f, 0.1f};
    ps->bursts = {{0.f, 4}};
    // In local space the particles travel along with the soldier they hang on.
    ps->simulationSpace = ParticleSimulationSpace::Local;
    ps->stopAction = ParticleStopAction::Destroy;
    return fx;
}

/// A mesh drawn by `bone` itself at a local offset and size, as a child object there would be.
MeshRenderer* AddPart(Transform* bone, const MeshPtr& mesh, const MaterialPtr& mat, Vec3 pos, Vec3 scale) {
    // The renderer goes onto the bone's own object, so the part follows the bone's animation and
    // no child object is needed.
    auto* r = bone->gameObject()->AddComponent<MeshRenderer>(mat);
    r->SetMesh(mesh);
    r->SetPlacement(pos, Quat(1, 0, 0, 0), scale);
    return r;
}

// A unit fills `root` and `unit` and leaves `body` empty; the showcase body fills `root` and
// `body` and has no unit.
struct SoldierParts {
    GameObject* root = nullptr;
    Stickman* unit = nullptr;
    ShowcaseBody body;
};

/// A soldier of primitives on the bone rig, about 0.5 units tall (root scale 0.5). Without
/// `isUnit` it is only the animated body: no unit, collider, crown or effects.
SoldierParts BuildSoldier(const char* name, const MaterialPtr& body, int layer, float scale,
                          bool isUnit = true) {
    const Palette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(name);
    root->SetTag("Stickman");
    root->layer = layer;
    root->transform()->SetLocalScale(Vec3(scale));
    soldier::Rig rig = soldier::BuildRig(root->transform());
    using namespace soldier;
    const MeshPtr capsule = Shared(PrimitiveType::Capsule);
    const MeshPtr sphere = Shared(PrimitiveType::Sphere);
    const MeshPtr box = Shared(PrimitiveType::Box);
    // Kept because the unit needs it as its character mesh. Half the torso's length as offset puts
    // the middle of the capsule halfway up from the spine bone.
    MeshRenderer* torso =
        AddPart(rig.spine, capsule, body, {0, kTorsoLength * 0.5f, 0}, {0.2f, kTorsoLength * 0.5f, 0.16f});
    AddPart(rig.head, sphere, body, {0, kHeadRadius, 0}, Vec3(kHeadRadius * 2));
    // Limbs hang down from their joints, hence the negative offset: turning the bone swings the
    // whole arm or leg about its upper end.
    for (Transform* arm : {rig.armL, rig.armR})
        AddPart(arm, capsule, body, {0, -kArmLength * 0.5f, 0}, {0.08f, kArmLength * 0.5f, 0.08f});
    for (Transform* leg : {rig.legL, rig.legR})
        AddPart(leg, capsule, body, {0, -kLegLength * 0.5f, 0}, {0.09f, kLegLength * 0.5f, 0.09f});

    // The sword is the hand itself: its animator sways the hand, which the body leaves alone.
    GameObject* sword = rig.swordHand->gameObject();
    auto* swordAnim = sword->AddComponent<Animator>();
    swordAnim->SetController(soldier::SwordController());
    // Shared by both branches below, so the showcase's sword sits in the hand exactly as a unit's
    // does.
    const Vec3 bladeAt(0, -0.02f, 0.2f), bladeSize(0.03f, 0.05f, 0.42f);
    if (!isUnit) {
        // The showcase moves its plain sword among the shop's models, so it keeps an object.
        GameObject* blade = AddMesh("Normal Sword", sword->transform(), box, c.steel, bladeAt, bladeSize);
        // The showcase hangs every helmet here at once.
        GameObject* helmets = Node("Helmets", rig.head, {0, kHeadRadius, 0});
        auto* anim = root->AddComponent<Animator>();
        anim->SetController(soldier::BodyController());
        return {root, nullptr, {root, sword->transform(), blade, helmets->transform(), anim}};
    }

    // A template of its own, made on a soldier when it first leads.
    GameObject* crown = Engine::Get().CreateTemplate("Crown");
    crown->transform()->SetLocalPosition({0, kHeadRadius * 2.f, 0});
    AddMesh("Band", crown->transform(), Shared(PrimitiveType::Cylinder), c.gold, {0, 0.02f, 0},
            {0.2f, 0.03f, 0.2f});
    // Five points 72 degrees apart on a circle of radius 0.08. For i = 1 the point stands at x =
    // 0.076, z = 0.025 and is turned by the same 72 degrees, so each one faces outwards alike.
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 72.f * 3.14159265f / 180.f;
        AddMesh("Point", crown->transform(), box, c.gold, {0.08f * std::sin(a), 0.07f, 0.08f * std::cos(a)},
                {0.03f, 0.06f, 0.03f}, {0, static_cast<float>(i) * 72.f, 45.f});
    }
    crown->SetActive(false);

    // The plain sword is drawn by the sword object itself, so gear hides it by its renderer.
    AddPart(sword->transform(), box, c.steel, bladeAt, bladeSize);

    // A trigger, so units report contact without pushing each other. With height 1 and centre 0.5
    // it reaches from the feet at y = 0 to 1 in root units, which the root's scale then shrinks or
    // enlarges.
    auto* col = root->AddComponent<CapsuleCollider>();
    col->SetTrigger(true);
    col->SetRadius(0.25f);
    col->SetHeight(1.0f);
    col->SetCenter({0, 0.5f, 0});

    auto* anim = root->AddComponent<Animator>();
    anim->SetController(soldier::BodyController());
    // Off until the unit leaves its car or its post: the fight and the wall moves switch it on.
    // Smaller than the collider, so that avoidance still lets enemies touch.
    auto* agent = root->AddComponent<NavMeshAgent>();
    agent->radius = 0.1f;
    agent->height = 0.6f;
    agent->acceleration = 20.f;
    agent->obstacleAvoidanceType = ObstacleAvoidanceType::Low;
    agent->SetEnabled(false);
    auto* unit = root->AddComponent<Stickman>();
    unit->myNavMeshAgent = agent;
    unit->myAnimator = anim;
    unit->myCharacterMesh = torso;
    unit->mySword = swordAnim;
    // The hand object serves three fields: it carries the sword's animator, draws the plain blade
    // and is the hand itself. Switching the whole object off would therefore take more away than
    // the blade.
    unit->myNormalSword = sword;
    unit->myHand = rig.swordHand;
    // The crown's offset is measured from the head bone, so it has to be made under crownParent.
    unit->crownPrefab = crown;
    unit->crownParent = rig.head;
    // The gear nodes are made when gear is first worn.
    unit->plus1EffectPrefab = MakePlusOne();
    return {root, unit, {}};
}

/// Spot markers in rows from the front (+z) of a car, `cols` across.
void AddSpots(Transform* spots, int cols, int rows, float spacing) {
    int i = 0;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k) {
            // Centred on the car: 3 across at 0.32 gives x = -0.32, 0, 0.32, and 4 across gives
            // -0.48, -0.16, 0.16, 0.48. Numbering starts in the front row at the lowest x and goes
            // row by row towards the back.
            const float x = (static_cast<float>(k) - (cols - 1) * 0.5f) * spacing;
            const float z = ((rows - 1) * 0.5f - static_cast<float>(r)) * spacing;
            Node("Spot " + std::to_string(i++), spots, {x, 0, z});
        }
}

struct CountPanel {
    Transform* panel = nullptr;
    TextMesh* text = nullptr;
};

// The label lies at z = -0.01 and the back at +0.05, so the panel reads from its -z side. Whoever
// places it must turn that side to the camera.
CountPanel BuildCountPanel(Transform* parent, Vec3 pos) {
    GameObject* panel = Node("Troops Count Canvas", parent, pos);
    // The count is read at a glance: over gate signs and scenery alike.
    panel->AddComponent<WorldOverlay>();
    AddMesh("Back", panel->transform(), primitives::RoundedBox(Vec3(1.f, 0.5f, 0.04f), 0.12f), Colors().panel,
            {0, 0, 0.05f});
    GameObject* label = Node("Troops Count Text", panel->transform(), {0, 0, -0.01f});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "0";
    text->characterSize = 0.42f;
    text->outlineWidth = 0.08f;
    return {panel->transform(), text};
}

TroopsHolder* AddHolder(GameObject* car, int cols, int rows, int noise, bool isHead) {
    // Spots and troops hang at the same offset from the car, so a spot's local position is also
    // valid for a soldier under Troops.
    GameObject* spots = Node("Spots", car->transform(), {0, 0.15f, 0});
    AddSpots(spots->transform(), cols, rows, 0.32f);
    GameObject* troops = Node("Troops", car->transform(), {0, 0.15f, 0});
    auto* holder = car->AddComponent<TroopsHolder>();
    // The capacity must equal the number of spots made above: 3 by 3 gives 9 for a tail car, 4 by
    // 3 gives 12 for the head car. All places start empty.
    holder->capacity = cols * rows;
    holder->currentEmptyPlaces = holder->capacity;
    holder->noiseRange = noise;
    holder->spotsParent = spots->transform();
    holder->troopsParent = troops->transform();
    holder->isHead = isHead;
    return holder;
}

GameObject* Puff(const char* name, Transform* parent) {
    GameObject* fx = Node(name, parent, {0, 0.2f, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    particles::Puff(*ps);
    // Silent until someone plays it; set after the preset so that it holds.
    ps->playOnAwake = false;
    return fx;
}

}  // namespace

GameObject* MakeTileTemplate() {
    const Palette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kTile);
    root->SetTag("Tile");
    root->layer = GameLayers::kTile;
    // The box is 0.3 thick and centred at -0.15, which puts the top of the ground at y = 0, the
    // height cars and soldiers stand on.
    GameObject* ground = AddMesh("Ground", root->transform(), Shared(PrimitiveType::Box), c.sand,
                                 {0, -0.15f, 0}, {kPitch, 0.3f, kPitch});
    // The tuft's own z axis points up, so its random turn spins it about the vertical.
    GameObject* grass = Node("Grass", root->transform());
    grass->transform()->SetLocalEulerAngles({-90, 0, 0});
    // Six blades from x = -0.5 to 0.5 in steps of 0.2, alternating between the front and back half
    // of the tile.
    for (int i = 0; i < 6; ++i) {
        const float x = -0.5f + 0.2f * static_cast<float>(i);
        const float z = (i % 2 ? 0.35f : -0.3f);
        GameObject* blade =
            AddMesh("Blade", root->transform(), Shared(PrimitiveType::Box), c.grass, {x, 0.08f, z},
                    {0.06f, 0.16f, 0.06f}, {0, 30.f * static_cast<float>(i), 12.f});
        // Each blade is posed upright under the root first and then moved with its world pose
        // kept. Made directly under the tilted tuft, the same numbers would lay it on its side.
        blade->transform()->SetParent(grass->transform(), true);
    }
    grass->AddComponent<GrassRandomizer>();
    GameObject* cut = Node("Grass Cut", root->transform(), {0, 0.1f, 0});
    particles::GrassCut(*cut->AddComponent<ParticleSystem>());
    // Inactive, so a new tile shows no cut grass until the effect is switched on.
    cut->SetActive(false);

    // From y = -0.4 up to 0: the trigger ends level with the ground and does not rise above it.
    auto* box = root->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({kPitch, 0.4f, kPitch});
    box->SetCenter({0, -0.2f, 0});
    // The same box as the visible ground, so the walkable surface and the drawn one agree.
    auto* nav = root->AddComponent<NavMeshSource>();
    nav->center = {0, -0.15f, 0};
    nav->size = {kPitch, 0.3f, kPitch};
    // Before the TileController, so a placement tile's own material wins over the theme's.
    ThemeMesh(*root, ground, meshType::GROUND);
    auto* tile = root->AddComponent<TileController>();
    tile->myCollider = box;
    // The field takes a bit mask, not a layer number, although its name says layer.
    tile->wallLayer = GameLayers::Mask(GameLayers::kWall);
    tile->fakeGround = ground->GetComponent<MeshRenderer>();
    tile->myGrass = grass->transform();
    tile->myGrassEffect = cut;
    return root;
}

GameObject* MakeTailCarTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kTailCar);
    root->SetTag("Follower");
    root->layer = GameLayers::kFollower;
    AddMesh("Car", root->transform(), primitives::RoundedBox(Vec3(1.25f, 0.16f, 1.25f), 0.06f), Colors().wood,
            {0, 0.07f, 0});
    auto* box = root->AddComponent<BoxCollider>();
    // At 1.2 wide on a pitch of 1.5, the triggers of cars on neighbouring tiles stay 0.3 apart and
    // do not touch.
    box->SetTrigger(true);
    box->SetSize({1.2f, 0.6f, 1.2f});
    box->SetCenter({0, 0.3f, 0});
    TroopsHolder* holder = AddHolder(root, 3, 3, 3, false);
    auto* car = root->AddComponent<Follower>();
    car->myTroopsHolder = holder;
    auto* goal = root->AddComponent<FollowerTrigger>();
    goal->atGoalMaterial = MakeMaterial(Color(0.2f, 0.85f, 0.45f), "At Goal");
    // Looked up while this template is being built, so the goal effect has to be registered before
    // the tail car.
    goal->reachedGoalEffectPrefab = Engine::Get().GetTemplate(templates::kGoalReached);
    return root;
}

// Both arguments are kept as prefabs for the cars and soldiers the train makes later, so they must
// be finished templates by now.
GameObject* MakeHeadCarTemplate(GameObject* tailCar, GameObject* soldier) {
    const Palette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kHeadCar);
    root->layer = GameLayers::kTrain;
    AddMesh("Car", root->transform(), primitives::RoundedBox(Vec3(1.3f, 0.18f, 1.3f), 0.07f), c.headCar,
            {0, 0.08f, 0});
    // At +z, which marks the front; the soldiers' spots and the count panel are laid out by the
    // same direction.
    AddMesh("Bumper", root->transform(), primitives::RoundedBox(Vec3(1.3f, 0.22f, 0.12f), 0.05f), c.gold,
            {0, 0.1f, 0.66f});
    auto* box = root->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({1.2f, 1.f, 1.2f});
    box->SetCenter({0, 0.5f, 0});
    TroopsHolder* holder = AddHolder(root, 4, 3, 3, true);
    // Low at the back of the car: the soldiers on it and the recruit on the tile ahead stay in view.
    CountPanel count = BuildCountPanel(root->transform(), {0, 0.4f, -0.85f});
    GameObject* puff = Puff("End Move PS", root->transform());

    auto* train = root->AddComponent<PlayerControllerTrain>();
    train->tailPrefab = tailCar;
    train->stickmanPrefab = soldier;
    train->myTroopsHolder = holder;
    train->distanceBetweenMovePoints = kPitch;
    // Moves look at tiles and at the train's own tail cars; gates, breakable walls and plain walls
    // have masks of their own below.
    train->moveLayerMask = GameLayers::Mask(GameLayers::kTile) | GameLayers::Mask(GameLayers::kFollower);
    train->multipliersLayermask = GameLayers::Mask(GameLayers::kGate);
    train->destructableWallLayerMask = GameLayers::Mask(GameLayers::kDestructableWall);
    train->wallLayermask = GameLayers::Mask(GameLayers::kWall);
    train->endMovePS = puff->GetComponent<ParticleSystem>();
    train->troopsCountCanvas = count.panel;
    train->troopsCountText = count.text;
    // Every generated soldier adds one: the count starts from none.
    train->currentArmyCount = 0;
    train->initialTroopsCount = 5;
    // A firm press, so the jelly block the train stops against visibly wobbles.
    train->forceToHitWall = 150.f;
    train->forceToHitWallYOffset = 0.45f;
    return root;
}

// Slightly larger than recruits and enemy troops, at 0.55 against 0.5.
GameObject* MakeSoldierTemplate() {
    return BuildSoldier(templates::kSoldier, Colors().blue, GameLayers::kStickman, 0.55f).root;
}

// Makes a new body on each call and does not register it, so the caller has to hold on to the
// result. Full scale and layer 0 keep it apart from the units of a level.
ShowcaseBody MakeShowcaseBody(const std::string& name) {
    return BuildSoldier(name.c_str(), Colors().blue, 0, 1.f, false).body;
}

// The same body as a player soldier, in grey and on a layer of its own, flagged as idle. The
// random shift is off, so it stays on the spot where the level puts it.
GameObject* MakeRecruitTemplate() {
    SoldierParts s = BuildSoldier(templates::kRecruit, Colors().recruit, GameLayers::kRecruit, 0.5f);
    s.unit->isIdleStickman = true;
    s.unit->isUseRandomDeltaMove = false;
    return s.root;
}

GameObject* MakeEnemyTroopTemplate() {
    SoldierParts s = BuildSoldier(templates::kEnemyTroop, Colors().red, GameLayers::kEnemy, 0.5f);
    s.unit->isAI = true;
    s.unit->isUseRandomDeltaMove = false;
    return s.root;
}

GameObject* MakeGiantTemplate() {
    // Three times the scale of an enemy troop. Lengths set on child objects grow with it.
    SoldierParts s = BuildSoldier(templates::kGiant, Colors().red, GameLayers::kEnemy, 1.5f);
    s.unit->isAI = true;
    s.unit->isGiant = true;
    s.unit->health = 30.f;
    s.unit->isUseRandomDeltaMove = false;
    // The bar floats above the head in canvas units of 1/100 of the root.
    Canvas* canvas = ui::CreateWorldCanvas("Health Canvas", {100, 14}, s.root->transform());
    canvas->transform()->SetLocalPosition({0, 1.35f, 0});
    canvas->transform()->SetLocalScale(Vec3(0.01f));
    ui::CreateImage("Health Back", canvas->transform(), {0, 0}, {100, 14}, Color(0.1f, 0.1f, 0.1f, 0.8f));
    // Created after the back so that it is drawn over it; 96 by 10 inside 100 by 14 leaves a rim
    // of 2 on each side.
    Image* bar =
        ui::CreateImage("Health Bar", canvas->transform(), {0, 0}, {96, 10}, Color(0.95f, 0.2f, 0.15f));
    s.unit->healthBar = bar;
    s.unit->detectionRadius = 2.2f;
    s.unit->coolDownTime = 1.5f;
    // A push of 100 would throw the troops far beyond the arena at the attack's light drag.
    s.unit->repelForce = 6.f;
    // The swing's impact event reaches the giant through this relay.
    s.root->AddComponent<AnimationTrigger>()->connectedStickman = s.unit;
    return s.root;
}

GameObject* MakeCountPanelTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kCountPanel);
    // The root faces the camera; the panel turned about inside it shows the camera its readable side.
    root->AddComponent<LookAtCamera>();
    GameObject* face = Node("Face", root->transform());
    face->transform()->SetLocalEulerAngles({0, 180, 0});
    BuildCountPanel(face->transform(), Vec3(0));
    return root;
}

GameObject* MakeInvisibleWallsTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kInvisibleWalls);
    auto* walls = root->AddComponent<InvisibleWallManager>();
    // Unlike the tile's box these colliders are not made triggers, and they sit on the wall layer,
    // where the wall masks of the train and the tiles find them.
    auto side = [&](const char* name, Vec3 pos, Vec3 size) {
        GameObject* go = Node(name, root->transform(), pos);
        go->layer = GameLayers::kWall;
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    };
    // Half a pitch, 0.75, puts each wall's middle on the tile's edge; at 0.1 thick it reaches 0.05
    // to either side.
    const float h = kPitch * 0.5f;
    walls->upWall = side("Up Wall", {0, 0.5f, h}, {kPitch, 1.f, 0.1f});
    walls->downWall = side("Down Wall", {0, 0.5f, -h}, {kPitch, 1.f, 0.1f});
    walls->leftWall = side("Left Wall", {-h, 0.5f, 0}, {0.1f, 1.f, kPitch});
    walls->rightWall = side("Right Wall", {h, 0.5f, 0}, {0.1f, 1.f, kPitch});
    return root;
}

GameObject* MakeWallPieceTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kWallPiece);
    root->layer = GameLayers::kWall;
    GameObject* block =
        AddMesh("Block", root->transform(), primitives::RoundedBox(Vec3(kPitch, 0.9f, kPitch), 0.08f),
                Colors().wall, {0, 0.45f, 0});
    ThemeMesh(*root, block, meshType::WALL);
    // Down to just below the ground, so the ray from a car standing on a tile meets it.
    auto* box = root->AddComponent<BoxCollider>();
    box->SetSize({kPitch, 1.f, kPitch});
    box->SetCenter({0, 0.4f, 0});
    // The car that stops against the block presses it (TroopsHolder::JiggleFrontWall).
    auto* jelly = root->AddComponent<Jellyfier>();
    jelly->meshFilter = block->GetComponent<MeshFilter>();
    jelly->myCollider = box;
    jelly->bounceSpeed = 70.f;
    jelly->fallForce = 6.f;
    jelly->stiffness = 4.f;
    auto* nav = root->AddComponent<NavMeshSource>();
    nav->center = {0, 0.45f, 0};
    nav->size = {kPitch, 0.9f, kPitch};
    // The block's volume is given to the navigation mesh as an obstacle, so agents walk around it
    // and not on top.
    nav->walkable = false;
    return root;
}

// `isEnemy` picks red or blue and `leaveDecal` whether a mark stays behind. The object destroys
// itself once its particles have ended, so whoever makes one need not clean it up.
GameObject* MakeSplashTemplate(const char* name, bool isEnemy, bool leaveDecal) {
    GameObject* root = Engine::Get().CreateTemplate(name);
    auto* ps = root->AddComponent<ParticleSystem>();
    particles::Splash(*ps, isEnemy ? Colors().red->color : Colors().blue->color, leaveDecal, 0.01f);
    ps->stopAction = ParticleStopAction::Destroy;
    return root;
}

GameObject* MakeConfettiTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kConfetti);
    for (float x : {-2.f, 2.f}) {
        GameObject* go = Node("Confetti Burst", root->transform(), {x, 0.5f, 0});
        particles::Confetti(*go->AddComponent<ParticleSystem>());
    }
    // Both bursts hang under one inactive root: switching the root on releases them together.
    root->SetActive(false);
    return root;
}

GameObject* MakeFinalGateArchTemplate() {
    const Palette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kFinalGateArch);
    const MeshPtr box = primitives::RoundedBox(Vec3(1), 0.05f);
    // Pillars 0.3 wide at -0.8 and 0.8 leave an opening of 1.3 between them. Their tops at 2.2
    // reach slightly into the lintel, which begins at 2.175, so no gap shows.
    for (float x : {-0.8f, 0.8f})
        AddMesh("Pillar", root->transform(), box, c.stone, {x, 1.1f, 0}, {0.3f, 2.2f, 0.4f});
    AddMesh("Lintel", root->transform(), box, c.stone, {0, 2.35f, 0}, {2.0f, 0.35f, 0.45f});
    AddMesh("Banner", root->transform(), box, c.red, {0, 1.9f, -0.05f}, {1.2f, 0.5f, 0.1f});
    // The banner's front face lies at z = -0.1, so the sign at -0.12 stands just before it and is
    // not buried.
    GameObject* label = Node("Sign", root->transform(), {0, 1.9f, -0.12f});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "FIGHT";
    text->characterSize = 0.35f;
    text->outlineWidth = 0.08f;
    return root;
}

MaterialPtr GrassWindMaterial() {
    // This is the very material the tile template's blades use, so the wind set here, and later
    // changes to the returned material, move the grass on all tiles.
    const MaterialPtr& grass = Colors().grass;
    // Every level starts from the designed wind; the manager's mirror must not add up level after level.
    grass->SetVector("_wind_dir", kGrassWindDir);
    return grass;
}

MaterialPtr TilePlacementMaterial() {
    // One material for all callers, made on the first call; changing it changes each tile that
    // wears it.
    static const MaterialPtr m = [] {
        auto mat = MakeMaterial(Color(0.55f, 0.8f, 0.98f), "Placement Tile");
        mat->SetFloat("_EdgeWidth", 0.08f);
        return mat;
    }();
    return m;
}

// Can be called again: names that are already registered are left as they are.
void RegisterLevelTemplates() {
    // Layers are defined before the first maker puts an object on one.
    GameLayers::Define();
    RegisterElementTemplates();
    RegisterWallTemplates();
    RegisterFightTemplates();
    RegisterBonusTemplates();
    RegisterCurveTemplates();
    Engine& e = Engine::Get();
    auto put = [&](const char* name, auto make) {
        // `make` runs only when the name is still free, so no template is built just to be thrown
        // away.
        if (!e.GetTemplate(name)) e.RegisterTemplate(name, make());
    };
    put(templates::kTile, MakeTileTemplate);
    put(templates::kGoal, MakeGoalTemplate);
    // Must come before the tail car, which looks this effect up while it is being built.
    put(templates::kGoalReached, MakeGoalReachedTemplate);
    put(templates::kTailCar, MakeTailCarTemplate);
    put(templates::kSoldier, MakeSoldierTemplate);
    put(templates::kRecruit, MakeRecruitTemplate);
    put(templates::kEnemyTroop, MakeEnemyTroopTemplate);
    put(templates::kGiant, MakeGiantTemplate);
    put(templates::kCountPanel, MakeCountPanelTemplate);
    put(templates::kInvisibleWalls, MakeInvisibleWallsTemplate);
    put(templates::kWallPiece, MakeWallPieceTemplate);
    put(templates::kPlayerSplash, [] { return MakeSplashTemplate(templates::kPlayerSplash, false, true); });
    put(templates::kPlayerSplashNoDecal,
        [] { return MakeSplashTemplate(templates::kPlayerSplashNoDecal, false, false); });
    put(templates::kAiSplash, [] { return MakeSplashTemplate(templates::kAiSplash, true, true); });
    put(templates::kSlash, [] { return MakeSplashTemplate(templates::kSlash, false, false); });
    put(templates::kConfetti, MakeConfettiTemplate);
    put(templates::kFinalGateArch, MakeFinalGateArchTemplate);
    // Last for two reasons: it needs the tail car and the soldier registered above, and
    // LevelTemplate takes its presence as the sign that the whole set is ready.
    put(templates::kHeadCar, [&] {
        return MakeHeadCarTemplate(e.GetTemplate(templates::kTailCar), e.GetTemplate(templates::kSoldier));
    });
}

GameObject* LevelTemplate(const std::string& name) {
    Engine& e = Engine::Get();
    // The head car stands for the full set. A maker that runs during registration must not come
    // through here, since the head car is still absent then and registration would start over
    // inside itself.
    if (!e.GetTemplate(templates::kHeadCar)) RegisterLevelTemplates();
    return e.GetTemplate(name);
}

}  // namespace tt::game
