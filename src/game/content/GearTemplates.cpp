#include "game/content/GearTemplates.h"

#include "game/content/LevelTemplates.h"
#include "game/content/TemplateParts.h"
#include "game/units/UpgradableStickman.h"
#include "game/units/UpgradeData.h"
#include "platform/anim/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticlePresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

using templateparts::Node;

constexpr Vec3 kShowcaseOffset{0.f, 0.2f, 3.2f};
constexpr float kShowcaseScale = 0.58f;

// One gear model is one mesh with its colours in the vertices: an army of thousands wears it,
// so a model adds one object to a soldier, not one per part.

struct Part {
    PrimitiveType shape;
    Color color;
    Vec3 position;
    Vec3 scale;
    Vec3 euler{0};
};

const Color kSteel{0.86f, 0.88f, 0.94f};
const Color kDarkSteel{0.35f, 0.38f, 0.45f};
const Color kGold{1.f, 0.78f, 0.12f};
const Color kWood{0.5f, 0.3f, 0.15f};
const Color kFire{1.f, 0.42f, 0.1f};
const Color kPlume{0.9f, 0.1f, 0.15f};
const Color kHorn{0.97f, 0.93f, 0.82f};
const Color kGlow{0.3f, 0.92f, 1.f};

MeshPtr Bake(const std::string& name, std::initializer_list<Part> parts) {
    std::vector<Vec3> vertices, normals;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;
    for (const Part& p : parts) {
        const Mesh& m = *primitives::Shared(p.shape);
        const Mat4 trs = math::TRS(p.position, math::Euler(p.euler), p.scale);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(trs)));
        const auto base = static_cast<uint32_t>(vertices.size());
        for (int i = 0; i < m.vertexCount(); ++i) {
            vertices.push_back(Vec3(trs * Vec4(m.vertices()[static_cast<size_t>(i)], 1.f)));
            normals.push_back(glm::normalize(normalMatrix * m.normals()[static_cast<size_t>(i)]));
            colors.push_back(p.color);
        }
        for (uint32_t t : m.triangles()) triangles.push_back(base + t);
    }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
}

using P = PrimitiveType;

// Swords grow in reach and change silhouette with each step, so a step reads at phone size
// without its colour. Each sits in the hand as the plain sword does: grip at the origin, blade
// along +z.

/// A long steel blade with a wide gold cross-guard.
MeshPtr Longsword() {
    return Bake("Longsword", {{P::Box, kSteel, {0, 0, 0.34f}, {0.05f, 0.07f, 0.6f}},
                              {P::Box, kGold, {0, 0, 0.04f}, {0.24f, 0.06f, 0.05f}},
                              {P::Sphere, kGold, {0, 0, -0.07f}, Vec3(0.07f)}});
}

/// A broad bright blade, longer again, with a gold guard bent forward.
MeshPtr FlameBlade() {
    return Bake("Flame Blade", {{P::Box, kFire, {0, 0, 0.42f}, {0.05f, 0.13f, 0.74f}},
                                {P::Box, kFire, {0, 0, 0.8f}, {0.05f, 0.09f, 0.09f}, {45, 0, 0}},
                                {P::Box, kGold, {0, 0.1f, 0.06f}, {0.07f, 0.14f, 0.06f}, {-30, 0, 0}},
                                {P::Box, kGold, {0, -0.1f, 0.06f}, {0.07f, 0.14f, 0.06f}, {30, 0, 0}},
                                {P::Cylinder, kWood, {0, 0, -0.04f}, {0.05f, 0.06f, 0.05f}, {90, 0, 0}}});
}

/// A great axe: a long haft with a big double head of dark steel edged in bright blue.
MeshPtr GreatAxe() {
    return Bake("Great Axe", {{P::Cylinder, kWood, {0, 0, 0.34f}, {0.05f, 0.42f, 0.05f}, {90, 0, 0}},
                              {P::Box, kDarkSteel, {0, 0, 0.68f}, {0.05f, 0.38f, 0.2f}},
                              {P::Box, kGlow, {0, 0.2f, 0.68f}, {0.055f, 0.05f, 0.28f}},
                              {P::Box, kGlow, {0, -0.2f, 0.68f}, {0.055f, 0.05f, 0.28f}},
                              {P::Box, kDarkSteel, {0, 0, 0.84f}, {0.05f, 0.07f, 0.12f}, {45, 0, 0}}});
}

// Helmets sit on the head's centre (the head is 0.22 across in the soldier's own units).

/// A round steel cap with a brim.
MeshPtr Cap() {
    return Bake("Cap", {{P::Sphere, kSteel, {0, 0.035f, 0}, {0.25f, 0.2f, 0.25f}},
                        {P::Cylinder, kDarkSteel, {0, 0, 0}, {0.29f, 0.012f, 0.29f}}});
}

/// A tall knight's helm with a visor slit and a red crest from front to back.
MeshPtr KnightHelm() {
    return Bake("Knight Helm", {{P::Cylinder, kSteel, {0, 0.02f, 0}, {0.26f, 0.085f, 0.26f}},
                                {P::Sphere, kSteel, {0, 0.1f, 0}, {0.26f, 0.12f, 0.26f}},
                                {P::Box, kDarkSteel, {0, 0.02f, 0.128f}, {0.16f, 0.025f, 0.02f}},
                                {P::Box, kPlume, {0, 0.2f, -0.01f}, {0.045f, 0.12f, 0.26f}}});
}

/// A gold helm with two big horns curving out and up.
MeshPtr HornedHelm() {
    return Bake("Horned Helm", {{P::Sphere, kGold, {0, 0.04f, 0}, {0.27f, 0.22f, 0.27f}},
                                {P::Cylinder, kDarkSteel, {0, 0, 0}, {0.28f, 0.02f, 0.28f}},
                                {P::Capsule, kHorn, {-0.17f, 0.12f, 0}, {0.05f, 0.09f, 0.05f}, {0, 0, 35}},
                                {P::Capsule, kHorn, {0.17f, 0.12f, 0}, {0.05f, 0.09f, 0.05f}, {0, 0, -35}},
                                {P::Capsule, kHorn, {-0.22f, 0.22f, 0}, {0.035f, 0.05f, 0.035f}, {0, 0, 5}},
                                {P::Capsule, kHorn, {0.22f, 0.22f, 0}, {0.035f, 0.05f, 0.035f}, {0, 0, -5}}});
}

struct GearModel {
    const char* name;
    MeshPtr (*mesh)();
};
constexpr GearModel kSwords[] = {
    {"Sword 1 Longsword", Longsword}, {"Sword 2 Flame Blade", FlameBlade}, {"Sword 3 Great Axe", GreatAxe}};
constexpr GearModel kHelmets[] = {
    {"Helmet 1 Cap", Cap}, {"Helmet 2 Knight", KnightHelm}, {"Helmet 3 Horned", HornedHelm}};

GameObject* Build(const GearModel& m, Transform* parent) {
    // White, so the vertex colours show as they are.
    static const MaterialPtr material = MakeMaterial(Color::White(), "Gear");
    GameObject* root = Engine::Get().CreateTemplate(m.name, parent);
    root->AddComponent<MeshFilter>(m.mesh());
    root->AddComponent<MeshRenderer>(material);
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
