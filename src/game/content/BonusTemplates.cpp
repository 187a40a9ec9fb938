/*
 * Builds the bonus objects as engine templates: each builder makes a root, hangs meshes on it,
 * adds the component that acts on them and links its fields to the parts just made.
 * RegisterBonusTemplates is the way in and runs a builder only for a name the engine does not hold
 * yet. Colours come from one shared palette, and heights are measured up from the ground at y = 0.
 * The gem is the one template that points to another, the pickup effect, which must therefore be
 * registered before it.
 */
#include "game/content/BonusTemplates.h"

#include "game/content/TemplateParts.h"

#include <cmath>
#include <memory>
#include <string>

#include "game/elements/BonusCrateTrigger.h"
#include "game/elements/BonusMilestoneTrigger.h"
#include "game/elements/ChestTrigger.h"
#include "game/elements/CrashCrate.h"
#include "game/elements/GemTrigger.h"
#include "game/elements/JumpTrigger.h"
#include "game/elements/PyramidTrigger.h"
#include "game/elements/RampTrigger.h"
#include "game/shared/GameLayers.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

namespace {

using templateparts::AddMesh;
using templateparts::Node;

struct BonusPalette {
    MaterialPtr crate, crateEdge, pad, padArrow, ramp, gold, chestWood, gem, platform, marker;
};

// The palette is built by the lambda on the first call and the same one is returned after that, so
// no material is made until a template needs it.
const BonusPalette& Colors() {
    static const BonusPalette p = [] {
        BonusPalette c;
        c.crate = MakeMaterial(Color(0.86f, 0.6f, 0.3f), "Bonus Crate");
        c.crate->SetFloat("_EdgeWidth", 0.08f);
        c.crateEdge = MakeMaterial(Color(0.55f, 0.34f, 0.16f), "Bonus Crate Edge");
        c.pad = MakeMaterial(Color(0.2f, 0.85f, 0.55f), "Jump Pad");
        c.padArrow = MakeMaterial(Color(0.95f, 1.f, 0.95f), "Jump Pad Arrow");
        c.ramp = MakeMaterial(Color(0.95f, 0.7f, 0.2f), "Ramp");
        c.ramp->SetFloat("_EdgeWidth", 0.05f);
        c.gold = MakeMaterial(Color(1.f, 0.8f, 0.15f), "Chest Gold");
        c.chestWood = MakeMaterial(Color(0.6f, 0.3f, 0.15f), "Chest Wood");
        c.gem = MakeMaterial(Color(0.3f, 0.9f, 1.f), "Gem");
        c.gem->SetColor("_EmissionColor", Color(0.1f, 0.35f, 0.45f));
        c.platform = MakeMaterial(Color(1.f, 0.85f, 0.35f), "Milestone Platform");
        c.marker = MakeMaterial(Color(1.f, 1.f, 1.f, 0.6f), "Place Marker");
        return c;
    }();
    return p;
}

MeshPtr Shared(PrimitiveType t) {
    return primitives::Shared(t);
}

BoxCollider* AddBox(GameObject* go, Vec3 size, Vec3 center, bool trigger) {
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->SetTrigger(trigger);
    return box;
}

GameObject* Confetti(Transform* parent, Vec3 pos) {
    GameObject* fx = Node("Confetti", parent, pos);
    particles::Confetti(*fx->AddComponent<ParticleSystem>());
    fx->SetActive(false);
    return fx;
}

/// A value sign: a world canvas of 200 x 90 units at 1/100 scale, facing -z (the camera).
struct Sign {
    Image* back = nullptr;
    Text* text = nullptr;
};

// At 1/100 scale the 200 x 90 canvas is 2 x 0.9 in world units. The text starts as "0", and both
// parts are returned so that the caller can hand them to its component.
Sign MakeSign(Transform* parent, Vec3 pos, Color back) {
    Canvas* canvas = ui::CreateWorldCanvas("Sign", {200, 90}, parent);
    canvas->transform()->SetLocalPosition(pos);
    canvas->transform()->SetLocalScale(Vec3(0.01f));
    Sign s;
    s.back = ui::CreateImage("Sign Back", canvas->transform(), {0, 0}, {200, 90}, back);
    s.text = ui::CreateText("Sign Value", canvas->transform(), "0", 64, {0, 0}, {200, 90});
    return s;
}

}  // namespace

GameObject* MakeBonusCrateTemplate() {
    const BonusPalette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kBonusCrate);
    root->layer = GameLayers::kBonus;
    BoxCollider* box = AddBox(root, Vec3(1.f), {0, 0.5f, 0}, false);
    GameObject* whole = AddMesh("Whole Crate", root->transform(), primitives::RoundedBox(Vec3(0.96f), 0.05f),
                                c.crate, {0, 0.5f, 0});
    // y is the height above the ground, but the bands hang from the crate mesh, whose own centre
    // is at 0.5: a band at 0.2 needs a local y of -0.3. At 1.0 wide they stand out 0.02 from each
    // side of the 0.96 crate.
    for (float y : {0.2f, 0.8f})
        AddMesh("Band", whole->transform(), Shared(PrimitiveType::Box), c.crateEdge, {0, y - 0.5f, 0},
                {1.0f, 0.08f, 1.0f});
    GameObject* pieces = Node("Fractured Crate", root->transform());
    pieces->layer = GameLayers::kBonus;
    int i = 0;
    // Two positions on each axis give eight pieces. A 0.46 cube centred at 0.25 reaches from 0.02
    // to 0.48, so neighbours leave a gap of 0.04 and do not overlap, while the outer faces match
    // the whole crate's 0.96.
    for (float x : {-0.25f, 0.25f})
        for (float y : {0.25f, 0.75f})
            for (float z : {-0.25f, 0.25f}) {
                GameObject* piece = AddMesh("Piece " + std::to_string(i++), pieces->transform(),
                                            Shared(PrimitiveType::Box), c.crate, {x, y, z}, Vec3(0.46f));
                piece->layer = GameLayers::kBonus;
                piece->AddComponent<BoxCollider>();
                auto* rb = piece->AddComponent<Rigidbody>();
                // A piece's start speed follows from its place. The one at (0.25, 0.75, -0.25)
                // gets (2.5, 4, -1) and its twin at z = 0.25 gets (2.5, 4, 4): the added 1.5
                // throws the pieces on along +z.
                rb->mass = 0.2f;
                rb->drag = 0.5f;
                // The pieces burst outwards and up when the crate breaks.
                rb->velocity = Vec3(x * 10.f, 2.5f + y * 2.f, z * 10.f + 1.5f);
                rb->angularVelocity = Vec3(z * 12.f, x * 8.f, y * 6.f);
            }
    // Switching off the parent holds back all eight bodies at once, with their speeds already set.
    pieces->SetActive(false);
    auto* crash = root->AddComponent<CrashCrate>();
    crash->wholeCrate = whole->GetComponent<MeshRenderer>();
    crash->boxCollider = box;
    crash->fracturedCrate = pieces;
    auto* trigger = root->AddComponent<BonusCrateTrigger>();
    trigger->connectedCrashCrate = crash;
    return root;
}

GameObject* MakeMilestoneTemplate() {
    const BonusPalette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kMilestone);
    root->layer = GameLayers::kBonus;
    BoxCollider* box = AddBox(root, {6.f, 1.f, 0.6f}, {0, 0.5f, 0}, true);
    // The strip gets a material of its own with the palette's colour, so recolouring it does not
    // change the palette's.
    GameObject* strip =
        AddMesh("Platform", root->transform(), Shared(PrimitiveType::Box),
                MakeMaterial(c.platform->color, "Milestone Platform"), {0, 0.01f, 0}, {6.f, 0.04f, 0.5f});
    for (float x : {-3.1f, 3.1f})
        AddMesh("Post", root->transform(), Shared(PrimitiveType::Cylinder), c.crateEdge, {x, 0.9f, 0},
                {0.12f, 0.9f, 0.12f});
    Sign sign = MakeSign(root->transform(), {3.1f, 2.2f, 0}, Color(0.1f, 0.45f, 0.95f, 1.f));
    auto* milestone = root->AddComponent<BonusMilestoneTrigger>();
    milestone->myCollider = box;
    milestone->myBgImage = sign.back;
    milestone->mytext = sign.text;
    milestone->myConfetti = Confetti(root->transform(), {0, 0.5f, 0});
    milestone->connectedPlatform = strip->GetComponent<MeshRenderer>();
    return root;
}

GameObject* MakePyramidTemplate() {
    const BonusPalette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kPyramid);
    root->layer = GameLayers::kBonus;
    // Soldiers enter over the front (-z) half; the places stand against the back face.
    AddBox(root, {6.f, 11.f, 6.f}, {0, 5.5f, 0}, true);
    auto* pyramid = root->AddComponent<PyramidTrigger>();
    // names, counts and parents run side by side, one element for each row from the ground up, so
    // a new row needs an entry in all three and a higher loop limit. The component is added first
    // because parents points into its fields.
    const char* names[] = {"First Row", "Second Row", "Third Row", "Fourth Row", "Fifth Row", "Last Row"};
    const int counts[] = {5, 4, 3, 2, 1, 2};
    Ref<Transform>* parents[] = {&pyramid->firstRowPlacesParent, &pyramid->secondRowPlacesParent,
                                 &pyramid->thirdRowPlacesParent, &pyramid->fourthRowPlacesParent,
                                 &pyramid->fifthRowPlacesParent, &pyramid->lastRowPlacesParent};
    for (int row = 0; row < 6; ++row) {
        const float y = 2.f * static_cast<float>(row);
        // Each row is 2 higher and 0.45 further back than the one below, so the sixth is at y = 10
        // and z = 2.85, still inside the block that ends at y = 11 and z = 3.
        const float z = 0.6f + 0.45f * static_cast<float>(row);
        GameObject* parent = Node(names[row], root->transform(), {0, y, z});
        *parents[row] = parent->transform();
        for (int k = 0; k < counts[row]; ++k) {
            // Centres the row on x = 0 with places 0.55 apart: five give -1.1, -0.55, 0, 0.55 and
            // 1.1, two give -0.275 and 0.275.
            const float x = (static_cast<float>(k) - (counts[row] - 1) * 0.5f) * 0.55f;
            AddMesh("Place", parent->transform(), Shared(PrimitiveType::Cylinder), c.marker, {x, 0.01f, 0},
                    {0.3f, 0.01f, 0.3f});
        }
    }
    return root;
}

GameObject* MakeJumpPadTemplate() {
    const BonusPalette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kJumpPad);
    root->layer = GameLayers::kBonus;
    // Reaches from y = -0.2 to 1, so a point at ground level lies well inside it and not on its
    // lower face.
    AddBox(root, {5.f, 1.2f, 0.8f}, {0, 0.4f, 0}, true);
    AddMesh("Pad", root->transform(), primitives::RoundedBox({5.f, 0.1f, 0.9f}, 0.04f), c.pad, {0, 0.05f, 0});
    for (float x : {-1.6f, 0.f, 1.6f})
        AddMesh("Arrow", root->transform(), Shared(PrimitiveType::Box), c.padArrow, {x, 0.11f, 0},
                {0.5f, 0.02f, 0.12f}, {0, 0, 0});
    root->AddComponent<JumpTrigger>();
    return root;
}

GameObject* MakeRampTemplate() {
    const BonusPalette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kRamp);
    root->layer = GameLayers::kBonus;
    AddBox(root, {1.4f, 1.f, 0.6f}, {0, 0.5f, 0}, true);
    // Tilted by 12 degrees, the 1.3 long slab rises by about 0.27 towards +z, and with its centre
    // at 0.12 the near edge ends at about ground level.
    AddMesh("Slope", root->transform(), Shared(PrimitiveType::Box), c.ramp, {0, 0.12f, 0},
            {1.4f, 0.06f, 1.3f}, {-12, 0, 0});
    root->AddComponent<RampTrigger>();
    return root;
}

GameObject* MakeChestTemplate() {
    const BonusPalette& c = Colors();
    GameObject* root = Engine::Get().CreateTemplate(templates::kChest);
    root->layer = GameLayers::kBonus;
    // As wide as the bonus lane, so no soldier passes it; its near face stays clear of what
    // stands just before the chest (the pyramid's top), so those marks count first.
    AddBox(root, {6.f, 3.f, 3.f}, {0, 0.5f, 0.6f}, true);
    AddMesh("Body", root->transform(), primitives::RoundedBox({1.6f, 0.9f, 1.1f}, 0.06f), c.chestWood,
            {0, 0.45f, 0});
    AddMesh("Lock", root->transform(), Shared(PrimitiveType::Box), c.gold, {0, 0.75f, -0.57f},
            {0.22f, 0.28f, 0.06f});
    // The lid turns about its back edge.
    GameObject* lid = Node("Lid", root->transform(), {0, 0.9f, 0.55f});
    // The mesh is moved forward by the same 0.55 that the lid node stands behind the chest's
    // centre, so the closed lid lies centred on the body while the node, and with it the turn,
    // stays at the back edge.
    AddMesh("Lid Mesh", lid->transform(), primitives::RoundedBox({1.65f, 0.35f, 1.15f}, 0.08f), c.chestWood,
            {0, 0.17f, -0.55f});
    AddMesh("Lid Band", lid->transform(), Shared(PrimitiveType::Box), c.gold, {0, 0.18f, -0.55f},
            {1.7f, 0.12f, 0.25f});
    AddMesh("Treasure", root->transform(), Shared(PrimitiveType::Box), c.gold, {0, 0.86f, 0},
            {1.4f, 0.1f, 0.9f});
    auto* anim = root->AddComponent<Animator>();
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->name = "Chest";
        // Index 0 in the poses below is this bone, and its name is that of the lid node; the two
        // names must change together.
        ctrl->bones = {"Lid"};
        AnimatorState closed;
        closed.name = "Closed";
        closed.pose = [](const PoseContext& ctx, std::span<BonePose> out) { out[0] = ctx.rest[0]; };
        AnimatorState open;
        open.name = "Chest Open";
        open.length = 0.6f;
        // Without this the lid would drop shut and swing up again every 0.6 seconds.
        open.loop = false;
        open.pose = [](const PoseContext& ctx, std::span<BonePose> out) {
            const float t = ctx.normalizedTime;
            // Fast at first and slow at the end: t = 0.5 gives 0.75, so halfway through the lid
            // already stands at 82.5 of its 110 degrees. The turn is applied on top of the rest
            // rotation, so time 0 matches the closed pose.
            const float eased = 1.f - (1.f - t) * (1.f - t);
            out[0] = ctx.rest[0];
            out[0].rotation = ctx.rest[0].rotation * math::Euler(Vec3(-110.f * eased, 0, 0));
        };
        ctrl->states = {closed, open};
        ctrl->defaultState = "Closed";
        return ctrl;
    }();
    anim->SetController(controller);
    auto* chest = root->AddComponent<ChestTrigger>();
    chest->chestAnimator = anim;
    chest->chestConfetti = Confetti(root->transform(), {0, 1.2f, 0});
    return root;
}

GameObject* MakeGemPickupTemplate() {
    GameObject* root = Engine::Get().CreateTemplate(templates::kGemPickup);
    auto* ps = root->AddComponent<ParticleSystem>();
    particles::Puff(*ps);
    ps->startColors = {Colors().gem->color, Color::White()};
    ps->bursts = {{0.f, 10}};
    // The effect removes its own object when it has played, so nobody has to keep track of it.
    ps->stopAction = ParticleStopAction::Destroy;
    return root;
}

GameObject* MakeGemTemplate(GameObject* pickup) {
    GameObject* root = Engine::Get().CreateTemplate(templates::kGem);
    root->layer = GameLayers::kBonus;
    auto* sphere = root->AddComponent<SphereCollider>();
    sphere->SetRadius(0.45f);
    sphere->SetCenter({0, 0.5f, 0});
    sphere->SetTrigger(true);
    // The model has its own node because the trigger sphere sits on the root: moving or turning
    // the model leaves the pickup area where it is.
    GameObject* model = Node("Gem Model", root->transform(), {0, 0.35f, 0});
    AddMesh("Upper", model->transform(), Shared(PrimitiveType::Box), Colors().gem, {0, 0.1f, 0}, Vec3(0.25f),
            {45, 0, 45});
    AddMesh("Lower", model->transform(), Shared(PrimitiveType::Box), Colors().gem, {0, -0.02f, 0},
            {0.2f, 0.2f, 0.2f}, {45, 45, 45});
    auto* gem = root->AddComponent<GemTrigger>();
    gem->collectEffect = pickup;
    gem->myModel = model->transform();
    gem->moveOffset = 0.25f;
    return root;
}

void RegisterBonusTemplates() {
    GameLayers::Define();
    Engine& e = Engine::Get();
    // A name already registered is left alone and its builder is not run, so a second call adds
    // nothing.
    auto put = [&](const char* name, auto make) {
        if (!e.GetTemplate(name)) e.RegisterTemplate(name, make());
    };
    put(templates::kBonusCrate, MakeBonusCrateTemplate);
    put(templates::kMilestone, MakeMilestoneTemplate);
    put(templates::kPyramid, MakePyramidTemplate);
    put(templates::kJumpPad, MakeJumpPadTemplate);
    put(templates::kRamp, MakeRampTemplate);
    put(templates::kChest, MakeChestTemplate);
    put(templates::kGemPickup, MakeGemPickupTemplate);
    // Looks up the pickup effect at this point, which is why its line stands before this one: the
    // other way round, the first run would find no such template.
    put(templates::kGem, [&] { return MakeGemTemplate(e.GetTemplate(templates::kGemPickup)); });
}

}  // namespace tt::game
