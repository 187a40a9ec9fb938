#include "game/content/EndScenery.h"

#include "game/content/TemplateParts.h"

#include <algorithm>
#include <string>

#include "game/content/BonusTemplates.h"
#include "game/content/LevelTemplates.h"
#include "game/elements/BonusCratesManager.h"
#include "game/elements/BonusMilestoneTrigger.h"
#include "game/elements/CastleManager.h"
#include "game/elements/JumpTrigger.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LockCameraX.h"
#include "game/shared/GameLayers.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

using templateparts::AddMesh;
using templateparts::Node;

// Layout along the lane, in units from the start point (+z forward).
constexpr float kLaneWidth = 5.f;  // the crate rows close it from rail to rail
constexpr float kLaneLength = 46.f;
constexpr int kCrateRows = 5;
constexpr float kFirstCrateRowZ = 8.f;
constexpr float kCrateRowStep = 6.f;
constexpr float kChestZ = 38.f;
constexpr float kPyramidZ = 11.5f;
constexpr float kCastleFrontZ = 14.5f;
// The castle manager lifts the chest onto the castle, or onto the top of the staircase, by these.
constexpr Vec3 kCastleChestMove{0, 10, -22};
constexpr Vec3 kJumpChestMove{0, 9, 2};
constexpr float kFirstScenesMove = 16.f;

struct SceneryColors {
    MaterialPtr lane, water, jumpWater, stone, stoneDark, flag, flagBlue, platform, fence;
};

const SceneryColors& Colors() {
    static const SceneryColors c = [] {
        SceneryColors s;
        s.lane = MakeMaterial(Color(0.9f, 0.78f, 0.55f), "Bonus Lane");
        s.lane->SetFloat("_EdgeWidth", 0.02f);
        s.water = MakeMaterial(Color(0.2f, 0.55f, 0.9f), "Water");
        s.jumpWater = MakeMaterial(Color(0.15f, 0.75f, 0.75f), "Jump Water");
        s.stone = MakeMaterial(Color(0.7f, 0.68f, 0.66f), "Castle Stone");
        s.stone->SetFloat("_EdgeWidth", 0.03f);
        s.stoneDark = MakeMaterial(Color(0.5f, 0.48f, 0.47f), "Castle Stone Dark");
        s.flag = MakeMaterial(Color(0.9f, 0.2f, 0.18f), "Flag Red");
        s.flagBlue = MakeMaterial(Color(0.15f, 0.4f, 0.95f), "Flag Blue");
        s.platform = MakeMaterial(Color(0.45f, 0.8f, 0.95f), "Step Platform");
        s.platform->SetFloat("_EdgeWidth", 0.03f);
        s.fence = MakeMaterial(Color(0.95f, 0.95f, 0.95f), "Bonus Gate");
        return s;
    }();
    return c;
}

MeshPtr Box() {
    return primitives::Shared(PrimitiveType::Box);
}

GameObject* Place(const char* templ, Transform* parent, Vec3 localPos) {
    GameObject* t = Engine::Get().GetTemplate(templ);
    GameObject* go = Instantiate(*t, parent->position() + localPos, Quat(1, 0, 0, 0), parent);
    return go;
}

BonusMilestoneTrigger* Milestone(Transform* parent, Vec3 localPos, int value, float followZ) {
    auto* m = Place(templates::kMilestone, parent, localPos)->GetComponent<BonusMilestoneTrigger>();
    m->myVal = value;
    m->fakePosIncreaseInZ = followZ;
    m->gameObject()->name = "Milestone " + std::to_string(value);
    return m;
}

void Flag(Transform* parent, Vec3 pos, const MaterialPtr& cloth) {
    AddMesh("Pole", parent, primitives::Shared(PrimitiveType::Cylinder), Colors().fence,
            pos + Vec3(0, 1.f, 0), {0.08f, 1.f, 0.08f});
    AddMesh("Cloth", parent, Box(), cloth, pos + Vec3(0.3f, 1.7f, 0), {0.55f, 0.35f, 0.03f});
}

/// The normal scenery: flags along the lane and milestones between the crate rows.
void BuildNormal(CastleManager& castle, Transform* root) {
    GameObject* env = Node("Normal Scenery", root);
    for (int i = 0; i < 7; ++i)
        for (float x : {-3.4f, 3.4f})
            Flag(env->transform(), {x, 0, 2.f + 6.f * static_cast<float>(i)},
                 i % 2 ? Colors().flag : Colors().flagBlue);
    GameObject* marks = Node("Normal Milestones", root);
    const int values[] = {10, 15, 20, 30, 40, 60};
    for (int i = 0; i < 6; ++i)
        Milestone(marks->transform(), {0, 0, 5.f + kCrateRowStep * static_cast<float>(i)}, values[i], 0.f);
    castle.normalEnvironment = env;
    castle.normalMilestones = marks;
}

/// The jump scenery: a step under each raised crate row, a pad in front of it lifting the
/// soldiers to its height, a milestone on each step, and a pedestal for the raised chest.
void BuildJump(CastleManager& castle, Transform* root) {
    GameObject* env = Node("Jump Scenery", root);
    GameObject* marks = Node("Jump Milestones", root);
    const int values[] = {10, 20, 30, 40, 60};
    for (int i = 0; i < kCrateRows; ++i) {
        const float fi = static_cast<float>(i);
        const float top = 2.f + 2.f * fi;
        const float from = kFirstCrateRowZ - 1.f + kCrateRowStep * fi;
        const float to = from + kCrateRowStep;
        AddMesh("Step", env->transform(), primitives::RoundedBox({kLaneWidth - 1.f, 1.f, to - from}, 0.06f),
                Colors().platform, {0, top - 0.5f, (from + to) * 0.5f});
        auto* pad = Place(templates::kJumpPad, env->transform(), {0, top - 2.f, from + 0.5f})
                        ->GetComponent<JumpTrigger>();
        pad->targetJumpY = root->position().y + top;
        pad->fakeFollowY = root->position().y + top;
        // Just past the pad, where the soldiers are still near the pad's height.
        Milestone(marks->transform(), {0, top - 2.f, from + 1.2f}, values[i], 0.f);
    }
    const float chestTop = kJumpChestMove.y;
    AddMesh("Chest Pedestal", env->transform(), primitives::RoundedBox({4.f, chestTop, 4.f}, 0.06f),
            Colors().platform, {0, chestTop * 0.5f, kChestZ + kJumpChestMove.z});
    env->SetActive(false);
    castle.jumpEnvironment = env;
    castle.jumpMilestones = marks;
}

/// The castle raid: a castle wall with the chest on top, the pyramid of troops against it and
/// a milestone at each of its rows.
void BuildCastle(CastleManager& castle, Transform* root) {
    const SceneryColors& c = Colors();
    GameObject* env = Node("Castle", root);
    const float wallTop = kCastleChestMove.y;
    const float depth = 5.f;
    AddMesh("Wall", env->transform(), primitives::RoundedBox({12.f, wallTop, depth}, 0.08f), c.stone,
            {0, wallTop * 0.5f, kCastleFrontZ + depth * 0.5f});
    for (int k = 0; k < 6; ++k)
        AddMesh("Merlon", env->transform(), Box(), c.stoneDark,
                {-5.5f + 2.2f * static_cast<float>(k), wallTop + 0.4f, kCastleFrontZ + 0.4f},
                {0.9f, 0.8f, 0.8f});
    for (float x : {-6.5f, 6.5f}) {
        AddMesh("Tower", env->transform(), primitives::Shared(PrimitiveType::Cylinder), c.stoneDark,
                {x, wallTop * 0.6f, kCastleFrontZ + 2.f}, {2.6f, wallTop * 0.6f, 2.6f});
        Flag(env->transform(), {x, wallTop * 1.2f, kCastleFrontZ + 2.f}, c.flag);
    }
    AddMesh("Gate", env->transform(), primitives::RoundedBox({2.4f, 3.2f, 0.2f}, 0.1f), c.stoneDark,
            {0, 1.6f, kCastleFrontZ - 0.05f});
    Place(templates::kPyramid, env->transform(), {0, 0, kPyramidZ});
    GameObject* marks = Node("Castle Milestones", root);
    const int values[] = {10, 20, 40, 60, 80};
    for (int row = 1; row <= 5; ++row) {
        const float r = static_cast<float>(row);
        Milestone(marks->transform(), {0, 2.f * r - 0.3f, kPyramidZ + 0.6f + 0.45f * r}, values[row - 1],
                  0.6f);
    }
    env->SetActive(false);
    marks->SetActive(false);
    castle.castleRaidEnvironment = env;
    castle.castleRaidMilestones = marks;
}

void SetUpCamera(GameObject* cam, Transform* follow, Vec3 offset, Vec3 euler) {
    if (!cam) return;
    auto* v = cam->GetComponent<VirtualCamera>();
    if (!v) return;
    v->follow = follow;
    v->followOffset = offset;
    v->damping = Vec3(0.3f, 0.4f, 0.3f);
    cam->transform()->SetPosition(follow->position() + offset);
    cam->transform()->SetEulerAngles(euler);
}

}  // namespace

void BuildEndScenery(Vec3 fightSpot, float trackEndZ, const char* sceneName) {
    RegisterLevelTemplates();
    const SceneryColors& c = Colors();
    // The lane runs along world x = 0, where the jump cohort's soldiers are held and its camera
    // is pinned; a plaza joins it to the fight wherever the track ended.
    float farthest = fightSpot.z;
    for (NavMeshSource* src : FindObjectsOfType<NavMeshSource>()) {
        const Transform* t = src->transform();
        farthest =
            std::max(farthest, t->position().z + (src->center.z + src->size.z * 0.5f) * t->lossyScale().z);
    }
    const Vec3 origin(0, fightSpot.y, std::max(fightSpot.z + kBonusAreaGap, farthest + 3.f));
    GameObject* rootObject = GameObject::Create("End Scenery");
    rootObject->SetActive(false);
    Transform* root = rootObject->transform();
    root->SetPosition(origin);
    auto* castle = rootObject->AddComponent<CastleManager>();

    // The lane: walkable from the end of the track, solid just below the surface so that
    // crate pieces land on it while charging soldiers glide over it.
    const float laneFrom = trackEndZ - origin.z;
    const float laneLength = kLaneLength + 2.f;
    GameObject* lane =
        AddMesh("Bonus Lane", root, primitives::RoundedBox({kLaneWidth, 0.3f, laneLength}, 0.04f), c.lane,
                {0, -0.15f, -2.f + laneLength * 0.5f});
    auto* nav = lane->AddComponent<NavMeshSource>();
    nav->center = Vec3(0);
    nav->size = {kLaneWidth, 0.3f, laneLength};
    auto* ground = lane->AddComponent<BoxCollider>();
    ground->SetSize({kLaneWidth, 0.3f, laneLength});
    ground->SetCenter({0, -0.1f, 0});
    const float plazaLeft = std::min(fightSpot.x, 0.f) - kLaneWidth * 0.5f;
    const float plazaRight = std::max(fightSpot.x, 0.f) + kLaneWidth * 0.5f;
    const float plazaFrom = std::max(laneFrom, farthest - 1.f - origin.z);
    const Vec3 plazaSize(plazaRight - plazaLeft, 0.3f, -plazaFrom);
    GameObject* plaza = AddMesh("Bonus Plaza", root, primitives::RoundedBox(plazaSize, 0.04f), c.lane,
                                {(plazaLeft + plazaRight) * 0.5f, -0.16f, plazaFrom * 0.5f});
    auto* plazaNav = plaza->AddComponent<NavMeshSource>();
    plazaNav->center = Vec3(0);
    plazaNav->size = plazaSize;
    GameObject* water = AddMesh("Water", root, Box(), c.water, {0, -1.4f, (laneFrom + kLaneLength) * 0.5f},
                                {80.f, 0.1f, kLaneLength - laneFrom + 60.f});
    castle->waterMesh = water->GetComponent<MeshRenderer>();
    castle->normalWaterMat = c.water;
    castle->jumpWaterMat = c.jumpWater;

    // Rails along the lane and a wall at its end: a soldier thrown sideways by a crate stays on
    // the lane and reaches the chest's band, so every charge ends.
    for (float x : {-1.f, 1.f}) {
        GameObject* rail = AddMesh("Rail", root, primitives::RoundedBox({0.25f, 0.35f, kLaneLength}, 0.06f),
                                   c.fence, {x * (kLaneWidth * 0.5f + 0.23f), 0.17f, kLaneLength * 0.5f});
        rail->layer = GameLayers::kBonus;
        auto* side = rail->AddComponent<BoxCollider>();
        side->SetSize({0.25f, 16.f, kLaneLength});
        side->SetCenter({0, 7.f, 0});
    }
    GameObject* end = Node("Lane End", root, {0, 0, kLaneLength});
    end->layer = GameLayers::kBonus;
    auto* endWall = end->AddComponent<BoxCollider>();
    endWall->SetSize({kLaneWidth, 16.f, 0.3f});
    endWall->SetCenter({0, 7.f, 0});

    GameObject* start = AddMesh("Bonus Crates Start Point", root, primitives::Shared(PrimitiveType::Cylinder),
                                c.fence, {0, 0.02f, 0}, {0.6f, 0.02f, 0.6f});
    start->SetTag("Bonus Crates Start Point");
    GameObject* follow = Node("Bonus Follow Point", root);

    GameObject* gate = Node("Bonus Gate", root, {0, 0, -1.f});
    gate->layer = GameLayers::kBonus;
    auto* block = gate->AddComponent<BoxCollider>();
    block->SetSize({kLaneWidth, 2.f, 0.3f});
    block->SetCenter({0, 1.f, 0});
    for (float x : {-2.9f, 2.9f})
        AddMesh("Gate Post", gate->transform(), Box(), c.fence, {x, 0.6f, 0}, {0.2f, 1.2f, 0.2f});
    AddMesh("Gate Bar", gate->transform(), Box(), c.flag, {0, 0.9f, 0}, {5.6f, 0.15f, 0.1f});
    castle->fakeCollider = gate;
    castle->confetti =
        Instantiate(*LevelTemplate(templates::kConfetti), origin + Vec3(0, 0, 1.f), Quat(1, 0, 0, 0), root);
    castle->confetti->SetActive(false);

    // Level1 and Level2 keep their chest and top crate 16 units nearer, and the castle manager
    // moves them out again in the cohorts that raise them.
    const std::string scene = sceneName ? sceneName : "";
    const bool firstScenes = scene == "Level1" || scene == "Level2";
    const PlayerABGroup group =
        GameData::sharedInstance ? GameData::sharedInstance->myGroup : PlayerABGroup::Control;
    const float chestBack = firstScenes && group != PlayerABGroup::BreakableCrates ? kFirstScenesMove : 0.f;
    const float crateBack = firstScenes && group == PlayerABGroup::ab_end_jump ? kFirstScenesMove : 0.f;

    GameObject* crates = Node("Bonus Crates", root);
    for (int r = 0; r < kCrateRows; ++r) {
        const float back = r == kCrateRows - 1 ? crateBack : 0.f;
        GameObject* row = Node("Crate Row " + std::to_string(r + 1), crates->transform(),
                               {0, 0, kFirstCrateRowZ + kCrateRowStep * static_cast<float>(r) - back});
        for (int k = -2; k <= 2; ++k)
            Place(templates::kBonusCrate, row->transform(), {static_cast<float>(k), 0, 0});
    }
    castle->bonusCratesParent = crates->transform();
    GameObject* chest = Place(templates::kChest, root, {0, 0, kChestZ - chestBack});
    castle->myChest = chest->transform();

    BuildNormal(*castle, root);
    BuildJump(*castle, root);
    BuildCastle(*castle, root);

    auto* bonus = GameObject::Create("BonusCratesManager")->AddComponent<BonusCratesManager>();
    bonus->fakeFollowPoint = follow->transform();
    bonus->runOutZ = origin.z + kLaneLength + 1.f;
    if (GameManager* gm = GameManager::sharedInstance.get()) {
        SetUpCamera(gm->bonusCratesCamera.get(), follow->transform(), {0, 7.f, -10.f}, {30, 0, 0});
        if (gm->bonusCratesCamera && !gm->bonusCratesCamera->GetComponent<LockCameraX>())
            gm->bonusCratesCamera->AddComponent<LockCameraX>()->m_XPosition = 0.f;
        // The castle raid is watched from behind the army's left, aimed at the middle of the tower
        // of troops.
        SetUpCamera(gm->castleRaidCamera.get(), follow->transform(), {-7.f, 6.f, -7.f}, {15, 20, 0});
        if (gm->castleRaidCamera)
            if (auto* v = gm->castleRaidCamera->GetComponent<VirtualCamera>())
                v->lookAt = Node("Castle Aim", root, {0, 4.f, kPyramidZ + 1.f})->transform();
        // The jump cohort keeps the fight camera live: it follows the bonus point from where the
        // fight put it, so it rises and moves on with the soldiers.
        if (group == PlayerABGroup::ab_end_jump && gm->fightCamera)
            if (auto* v = gm->fightCamera->GetComponent<VirtualCamera>()) {
                v->follow = follow->transform();
                v->followOffset = gm->fightCamera->transform()->position() - follow->transform()->position();
                v->damping = Vec3(0.5f, 0.5f, 0.5f);
            }
    }
    rootObject->SetActive(true);
}

}  // namespace tt::game
