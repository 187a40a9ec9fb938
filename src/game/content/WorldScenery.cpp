#include "game/content/WorldScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "game/content/LevelTemplates.h"
#include "game/content/TemplateParts.h"
#include "game/elements/CastleManager.h"
#include "game/meta/ThemeApplier.h"
#include "game/meta/ThemeManager.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

namespace {

using templateparts::AddMesh;
using templateparts::Node;

// Cells of water around the track that get scenery: how far beyond the map, and how close to a
// tile scenery may stand (in cells; 2 keeps every hole and the water next to the track open).
constexpr int kRingCells = 5;
constexpr int kClearCells = 2;
constexpr float kSceneryChance = 0.5f;

uint32_t NameSeed(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

void Themed(GameObject* go, meshType type, sceneryTint tint = sceneryTint::FOLIAGE) {
    auto* r = go->GetComponent<MeshRenderer>();
    auto* a = go->AddComponent<ThemeApplier>();
    a->myType = type;
    a->myTint = tint;
    a->myMesh = r;
}

GameObject* Piece(const char* name, Transform* parent, PrimitiveType mesh, sceneryTint tint, Vec3 pos,
                  Vec3 scale, bool castShadow) {
    const ThemeManager* tm = ThemeManager::sharedInstance.get();
    MaterialPtr mat = tm ? tm->GetSceneryMaterial(tint) : nullptr;
    if (!mat) mat = MakeMaterial(Color(0.5f, 0.6f, 0.5f), name);
    GameObject* go = AddMesh(name, parent, primitives::Shared(mesh), mat, pos, scale);
    if (castShadow) go->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::On;
    Themed(go, meshType::SCENERY, tint);
    return go;
}

class Scatter {
public:
    explicit Scatter(uint32_t seed) : rng_(seed) {}
    float Range(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool Chance(float p) { return Range(0.f, 1.f) < p; }

private:
    std::mt19937 rng_;
};

void Tree(Transform* island, Scatter& s, Vec3 at) {
    const float h = s.Range(0.7f, 1.2f);
    Piece("Trunk", island, PrimitiveType::Cylinder, sceneryTint::TRUNK, at + Vec3(0, h * 0.5f, 0),
          Vec3(0.22f, h * 0.5f, 0.22f), true);
    const float r = s.Range(0.75f, 1.1f);
    Piece("Crown", island, PrimitiveType::Sphere, sceneryTint::FOLIAGE, at + Vec3(0, h + r * 0.35f, 0),
          Vec3(r, r * 1.15f, r), true);
    if (s.Chance(0.5f))
        Piece("Crown Top", island, PrimitiveType::Sphere, sceneryTint::FOLIAGE,
              at + Vec3(0, h + r * 0.95f, 0), Vec3(r * 0.6f), true);
}

void Rocks(Transform* island, Scatter& s, Vec3 at) {
    const int n = s.Chance(0.5f) ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        const float r = s.Range(0.45f, 0.8f) / static_cast<float>(i + 1);
        Piece("Rock", island, PrimitiveType::Sphere, sceneryTint::ROCK,
              at + Vec3(0.45f * static_cast<float>(i), r * 0.25f, -0.3f * static_cast<float>(i)),
              Vec3(r * 1.3f, r * 0.8f, r), true);
    }
}

// A few blades in the grass wind material at the shore's edge; their own random draws leave the
// island's scatter sequence as it was.
void Tuft(Transform* island, Vec3 centre, float radius) {
    Scatter t(NameSeed("tuft") ^ static_cast<uint32_t>(std::lround(centre.x * 7.f + centre.z * 131.f)));
    const MaterialPtr grass = GrassWindMaterial();
    const float around = t.Range(0.f, 6.2831853f);
    const Vec3 at(std::cos(around) * radius * 0.7f, 0.1f, std::sin(around) * radius * 0.7f);
    for (int i = 0; i < 7; ++i) {
        const float h = t.Range(0.3f, 0.55f);
        const Vec3 p = at + Vec3(t.Range(-0.18f, 0.18f), h * 0.5f, t.Range(-0.18f, 0.18f));
        const Vec3 tilt(t.Range(-8.f, 8.f), t.Range(0.f, 90.f), t.Range(-8.f, 8.f));
        AddMesh("Blade", island, primitives::Shared(PrimitiveType::Box), grass, p, Vec3(0.06f, h, 0.06f),
                tilt);
    }
}

void Island(Transform* world, Scatter& s, Vec3 centre, float pitch) {
    GameObject* island = Node("Island", world, centre);
    const float radius = pitch * s.Range(0.35f, 0.6f);
    Piece("Shore", island->transform(), PrimitiveType::Cylinder, sceneryTint::SHORE, {0, 0.02f, 0},
          Vec3(radius * 2.f, 0.12f, radius * 2.f), false);
    GameObject* shallows =
        Piece("Shallows", island->transform(), PrimitiveType::Cylinder, sceneryTint::SHALLOWS,
              {0, -0.005f, 0}, Vec3(radius * 2.9f, 0.01f, radius * 2.9f), false);
    shallows->GetComponent<MeshRenderer>()->receiveShadows = false;
    const float roll = s.Range(0.f, 1.f);
    if (roll < 0.55f) {
        Tree(island->transform(), s, Vec3(0, 0.1f, 0));
    } else if (roll < 0.8f) {
        Rocks(island->transform(), s, Vec3(0, 0.1f, 0));
    } else {
        Tree(island->transform(), s, Vec3(-radius * 0.35f, 0.1f, 0));
        Rocks(island->transform(), s, Vec3(radius * 0.45f, 0.1f, radius * 0.2f));
    }
    Tuft(island->transform(), centre, radius);
}

/// The bonus area keeps its own patch of water, which turns to another colour during the jump;
/// it rises just above the world's water so that change shows, and rests in the theme's colour.
/// Its lane and plaza are ground like the tiles.
void WearTheBonusArea() {
    const ThemeManager* tm = ThemeManager::sharedInstance.get();
    const MaterialPtr water = tm ? tm->GetWaterMaterial() : nullptr;
    const MaterialPtr ground = tm ? tm->GetGroundMaterial() : nullptr;
    for (CastleManager* castle : FindObjectsOfType<CastleManager>()) {
        for (const char* name : {"Bonus Lane", "Bonus Plaza"})
            if (Transform* t = castle->transform()->Find(name))
                if (auto* r = t->gameObject()->GetComponent<MeshRenderer>(); r && ground) {
                    r->SetSharedMaterial(ground);
                    Themed(t->gameObject(), meshType::GROUND);
                }
        MeshRenderer* patch = castle->waterMesh.get();
        if (!patch) continue;
        Transform* t = patch->transform();
        const Vec3 p = t->position();
        t->SetPosition(Vec3(p.x, p.y + (kWaterLevel + 0.02f - patch->bounds().max().y), p.z));
        patch->receiveShadows = false;
        if (!water) continue;
        castle->normalWaterMat = water;
        patch->SetSharedMaterial(water);
        Themed(patch->gameObject(), meshType::WATER);
    }
}

}  // namespace

GameObject* BuildWorldScenery(const LevelDesc& desc) {
    // A designer's [theme] table may have changed the index after the manager picked its look.
    if (ThemeManager* tm = ThemeManager::sharedInstance.get()) tm->ApplyTheme();

    GameObject* world = GameObject::Create("World");
    const int rows = static_cast<int>(desc.rows.size());
    int cols = 0;
    for (const std::string& r : desc.rows) cols = std::max(cols, static_cast<int>(r.size()));

    // Occupied cells: tiles and everything placed, plus the fight ground beyond each final gate.
    const int gridW = cols + 2 * kRingCells, gridH = rows + 2 * kRingCells;
    std::vector<uint8_t> taken(static_cast<size_t>(gridW * gridH), 0);
    auto mark = [&](int col, int row) {
        for (int dr = -kClearCells; dr <= kClearCells; ++dr)
            for (int dc = -kClearCells; dc <= kClearCells; ++dc) {
                const int c = col + dc + kRingCells, r = row + dr + kRingCells;
                if (c >= 0 && r >= 0 && c < gridW && r < gridH) taken[static_cast<size_t>(r * gridW + c)] = 1;
            }
    };
    for (const Placement& p : desc.placements) mark(p.col, p.row);
    // Walkable ground built beside the grid (the fight arena, a bonus lane) keeps its
    // surroundings clear too.
    const Vec3 origin = desc.CellPosition(0, 0);
    for (NavMeshSource* src : FindObjectsOfType<NavMeshSource>()) {
        Vec3 lo(1e9f), hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local = src->center + src->size * 0.5f *
                                                 Vec3(corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f,
                                                      corner & 4 ? 1.f : -1.f);
            const Vec3 w = src->transform()->TransformPoint(local);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        const int c0 = static_cast<int>(std::floor((lo.x - origin.x) / desc.pitch + 0.5f));
        const int c1 = static_cast<int>(std::ceil((hi.x - origin.x) / desc.pitch - 0.5f));
        const int r0 = static_cast<int>(std::floor((origin.z - hi.z) / desc.pitch + 0.5f));
        const int r1 = static_cast<int>(std::ceil((origin.z - lo.z) / desc.pitch - 0.5f));
        for (int r = std::max(r0, -kRingCells - kClearCells);
             r <= std::min(r1, rows + kRingCells + kClearCells); ++r)
            for (int c = std::max(c0, -kRingCells - kClearCells);
                 c <= std::min(c1, cols + kRingCells + kClearCells); ++c)
                mark(c, r);
    }

    // The water spans far beyond the ring so the camera never sees its edge.
    const Vec3 a = desc.CellPosition(-kRingCells, rows + kRingCells);
    const Vec3 b = desc.CellPosition(cols + kRingCells, -kRingCells);
    const Vec3 centre = (a + b) * 0.5f;
    const Vec3 span = glm::abs(b - a) + Vec3(400.f, 0, 400.f);
    GameObject* water =
        AddMesh("Water", world->transform(), primitives::Shared(PrimitiveType::Plane), nullptr,
                Vec3(centre.x, kWaterLevel, centre.z + 150.f), Vec3(span.x / 10.f, 1, span.z / 10.f));
    {
        const ThemeManager* tm = ThemeManager::sharedInstance.get();
        MaterialPtr m = tm ? tm->GetWaterMaterial() : nullptr;
        water->GetComponent<MeshRenderer>()->SetSharedMaterial(
            m ? m : MakeMaterial(Color(0.2f, 0.6f, 0.9f), "Water"));
        // The shadow map covers only the track's surroundings; its edge would show on open water.
        water->GetComponent<MeshRenderer>()->receiveShadows = false;
        Themed(water, meshType::WATER);
    }

    WearTheBonusArea();

    Scatter scatter(NameSeed(desc.name));
    for (int r = 0; r < gridH; ++r)
        for (int c = 0; c < gridW; ++c) {
            if (taken[static_cast<size_t>(r * gridW + c)]) continue;
            // Behind the start the pieces would stand right under the camera and hide the train.
            if (r - kRingCells > desc.startRow + 1) continue;
            if (!scatter.Chance(kSceneryChance)) continue;
            const Vec3 jitter(scatter.Range(-0.3f, 0.3f) * desc.pitch, 0,
                              scatter.Range(-0.3f, 0.3f) * desc.pitch);
            Vec3 at = desc.CellPosition(c - kRingCells, r - kRingCells) + jitter;
            at.y = kWaterLevel;
            Island(world->transform(), scatter, at, desc.pitch);
        }
    return world;
}

}  // namespace tt::game
