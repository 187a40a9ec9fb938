#include "game/content/GearTemplates.h"

#include "game/content/LevelTemplates.h"
#include "game/content/TemplateParts.h"
#include "game/units/UpgradableStickman.h"
#include "game/units/UpgradeData.h"
#include "platform/anim/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

using templateparts::AddMesh;
using templateparts::Node;

constexpr Vec3 kShowcaseOffset{0.f, 0.2f, 3.2f};
constexpr float kShowcaseScale = 0.58f;

struct GearColors {
    MaterialPtr steel, darkSteel, gold, wood, fire, plume, horn, glow;
};

const GearColors& Colors() {
    static const GearColors c = [] {
        GearColors g;
        g.steel = MakeMaterial(Color(0.86f, 0.88f, 0.94f), "Gear Steel");
        g.darkSteel = MakeMaterial(Color(0.35f, 0.38f, 0.45f), "Gear Dark Steel");
        g.gold = MakeMaterial(Color(1.f, 0.78f, 0.12f), "Gear Gold");
        g.wood = MakeMaterial(Color(0.5f, 0.3f, 0.15f), "Gear Wood");
        g.fire = MakeMaterial(Color(1.f, 0.35f, 0.08f), "Gear Fire");
        g.fire->EnableKeyword("_EMISSION");
        g.fire->SetColor("_EmissionColor", Color(0.6f, 0.15f, 0.f));
        g.plume = MakeMaterial(Color(0.9f, 0.1f, 0.15f), "Gear Plume");
        g.horn = MakeMaterial(Color(0.97f, 0.93f, 0.82f), "Gear Horn");
        g.glow = MakeMaterial(Color(0.3f, 0.9f, 1.f), "Gear Glow");
        g.glow->EnableKeyword("_EMISSION");
        g.glow->SetColor("_EmissionColor", Color(0.1f, 0.45f, 0.6f));
        return g;
    }();
    return c;
}

MeshPtr Box() {
    return primitives::Shared(PrimitiveType::Box);
}
MeshPtr Sphere() {
    return primitives::Shared(PrimitiveType::Sphere);
}
MeshPtr Cylinder() {
    return primitives::Shared(PrimitiveType::Cylinder);
}
MeshPtr Capsule() {
    return primitives::Shared(PrimitiveType::Capsule);
}

// Swords grow in reach and change silhouette with each step, so a step reads at phone size
// without its colour.

/// A long steel blade with a wide gold cross-guard.
void MakeLongsword(Transform* t) {
    const GearColors& c = Colors();
    AddMesh("Blade", t, Box(), c.steel, {0, 0, 0.34f}, {0.05f, 0.07f, 0.6f});
    AddMesh("Guard", t, Box(), c.gold, {0, 0, 0.04f}, {0.24f, 0.06f, 0.05f});
    AddMesh("Pommel", t, Sphere(), c.gold, {0, 0, -0.07f}, Vec3(0.07f));
}

/// A broad glowing blade, longer again, with a gold guard bent forward.
void MakeFlameSword(Transform* t) {
    const GearColors& c = Colors();
    AddMesh("Blade", t, Box(), c.fire, {0, 0, 0.42f}, {0.05f, 0.13f, 0.74f});
    AddMesh("Tip", t, Box(), c.fire, {0, 0, 0.8f}, {0.05f, 0.09f, 0.09f}, {45, 0, 0});
    AddMesh("Guard L", t, Box(), c.gold, {0, 0.1f, 0.06f}, {0.07f, 0.14f, 0.06f}, {-30, 0, 0});
    AddMesh("Guard R", t, Box(), c.gold, {0, -0.1f, 0.06f}, {0.07f, 0.14f, 0.06f}, {30, 0, 0});
    AddMesh("Grip", t, Cylinder(), c.wood, {0, 0, -0.04f}, {0.05f, 0.06f, 0.05f}, {90, 0, 0});
}

/// A great axe: a long haft with a big double head of dark steel edged in glowing blue.
void MakeGreatAxe(Transform* t) {
    const GearColors& c = Colors();
    AddMesh("Haft", t, Cylinder(), c.wood, {0, 0, 0.34f}, {0.05f, 0.42f, 0.05f}, {90, 0, 0});
    AddMesh("Head", t, Box(), c.darkSteel, {0, 0, 0.68f}, {0.05f, 0.38f, 0.2f});
    AddMesh("Edge Up", t, Box(), c.glow, {0, 0.2f, 0.68f}, {0.055f, 0.05f, 0.28f});
    AddMesh("Edge Down", t, Box(), c.glow, {0, -0.2f, 0.68f}, {0.055f, 0.05f, 0.28f});
    AddMesh("Spike", t, Box(), c.darkSteel, {0, 0, 0.84f}, {0.05f, 0.07f, 0.12f}, {45, 0, 0});
}

// Helmets sit on the head's centre (the head is 0.22 across in the soldier's own units).

/// A round steel cap with a brim.
void MakeCap(Transform* t) {
    const GearColors& c = Colors();
    AddMesh("Dome", t, Sphere(), c.steel, {0, 0.035f, 0}, {0.25f, 0.2f, 0.25f});
    AddMesh("Brim", t, Cylinder(), c.darkSteel, {0, 0.0f, 0}, {0.29f, 0.012f, 0.29f});
}

/// A tall knight's helm with a visor slit and a red crest from front to back.
void MakeKnightHelm(Transform* t) {
    const GearColors& c = Colors();
    AddMesh("Shell", t, Cylinder(), c.steel, {0, 0.02f, 0}, {0.26f, 0.085f, 0.26f});
    AddMesh("Top", t, Sphere(), c.steel, {0, 0.1f, 0}, {0.26f, 0.12f, 0.26f});
    AddMesh("Visor", t, Box(), c.darkSteel, {0, 0.02f, 0.128f}, {0.16f, 0.025f, 0.02f});
    AddMesh("Crest", t, Box(), c.plume, {0, 0.2f, -0.01f}, {0.045f, 0.12f, 0.26f});
}

/// A gold helm with two big horns curving out and up.
void MakeHornedHelm(Transform* t) {
    const GearColors& c = Colors();
    AddMesh("Dome", t, Sphere(), c.gold, {0, 0.04f, 0}, {0.27f, 0.22f, 0.27f});
    AddMesh("Band", t, Cylinder(), c.darkSteel, {0, 0.0f, 0}, {0.28f, 0.02f, 0.28f});
    AddMesh("Horn L", t, Capsule(), c.horn, {-0.17f, 0.12f, 0}, {0.05f, 0.09f, 0.05f}, {0, 0, 35});
    AddMesh("Horn R", t, Capsule(), c.horn, {0.17f, 0.12f, 0}, {0.05f, 0.09f, 0.05f}, {0, 0, -35});
    AddMesh("Tip L", t, Capsule(), c.horn, {-0.22f, 0.22f, 0}, {0.035f, 0.05f, 0.035f}, {0, 0, 5});
    AddMesh("Tip R", t, Capsule(), c.horn, {0.22f, 0.22f, 0}, {0.035f, 0.05f, 0.035f}, {0, 0, -5});
}

struct GearModel {
    const char* name;
    void (*build)(Transform* root);
};
constexpr GearModel kSwords[] = {{"Sword 1 Longsword", MakeLongsword},
                                 {"Sword 2 Flame Blade", MakeFlameSword},
                                 {"Sword 3 Great Axe", MakeGreatAxe}};
constexpr GearModel kHelmets[] = {
    {"Helmet 1 Cap", MakeCap}, {"Helmet 2 Knight", MakeKnightHelm}, {"Helmet 3 Horned", MakeHornedHelm}};

GameObject* Build(const GearModel& m, Transform* parent) {
    GameObject* root = Engine::Get().CreateTemplate(m.name, parent);
    m.build(root->transform());
    return root;
}

template <size_t N>
std::vector<GameObject*> Registered(const GearModel (&models)[N]) {
    Engine& e = Engine::Get();
    std::vector<GameObject*> out;
    for (const GearModel& m : models) {
        if (!e.GetTemplate(m.name)) e.RegisterTemplate(m.name, Build(m, nullptr));
        out.push_back(e.GetTemplate(m.name));
    }
    return out;
}

GameObject* MakeShowcase() {
    ShowcaseBody body = MakeShowcaseBody(templates::kShowcase);
    GameObject* root = body.root;
    auto* showcase = root->AddComponent<UpgradableStickman>();
    showcase->myAnimator = body.animator;

    GameObject* fakes = Node("Fake Swords", body.sword);
    body.plainSword->transform()->SetParent(fakes->transform(), false);
    GameObject* placements = Node("Sword Placements", body.sword);
    for (const GearModel& m : kSwords) {
        Build(m, fakes->transform())->SetActive(false);
        Node(m.name, placements->transform());
    }
    for (const GearModel& m : kHelmets) Build(m, body.helmets)->SetActive(false);
    showcase->fakeswordsParent = fakes->transform();
    showcase->swordsParent = placements->transform();
    showcase->helmetsParent = body.helmets;

    GameObject* sparkle = Node("Purchase Sparkle", root->transform(), {0, 0.6f, 0});
    auto* ps = sparkle->AddComponent<ParticleSystem>();
    particles::Puff(*ps);
    ps->startColors = {Color(1.f, 0.85f, 0.2f), Color(1.f, 1.f, 1.f)};
    ps->bursts = {{0.f, 24}};
    ps->playOnAwake = false;
    return root;
}

}  // namespace

std::vector<GameObject*> SwordModels() {
    return Registered(kSwords);
}

std::vector<GameObject*> HelmetModels() {
    return Registered(kHelmets);
}

GameObject* ShowcaseTemplate() {
    Engine& e = Engine::Get();
    if (!e.GetTemplate(templates::kShowcase)) e.RegisterTemplate(templates::kShowcase, MakeShowcase());
    return e.GetTemplate(templates::kShowcase);
}

void BuildGearShop(Transform* mainCamera) {
    // Upper middle of the screen, above the panel's cards, turned a little to show the sword.
    GameObject* showcase = Instantiate(*ShowcaseTemplate(), mainCamera);
    showcase->transform()->SetLocalPosition(kShowcaseOffset);
    showcase->transform()->SetLocalEulerAngles({-12.f, 125.f, 0.f});
    showcase->transform()->SetLocalScale(Vec3(kShowcaseScale));
    showcase->SetActive(false);

    GameObject* go = GameObject::Create("UpgradeData");
    go->SetActive(false);
    auto* shop = go->AddComponent<UpgradeData>();
    shop->myStickman = showcase->GetComponent<UpgradableStickman>();
    auto sparkles = showcase->GetComponentsInChildren<ParticleSystem>(true);
    if (!sparkles.empty()) shop->myPs = sparkles.front();
    for (GameObject* m : SwordModels()) shop->swords.push_back(m);
    for (GameObject* m : HelmetModels()) shop->helmets.push_back(m);
    shop->stickmanPrefab = LevelTemplate(templates::kSoldier);
    go->SetActive(true);
}

}  // namespace tt::game
