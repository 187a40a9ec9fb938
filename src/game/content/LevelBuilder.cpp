/*
 * Turns a level description into a running scene. BuildLevel instantiates the map's entries under
 * inactive roots, wakes them, creates the common objects, then wires the game manager and cameras
 * and adds the arena, scenery and touch input. Settings follow one pattern: defaults from code
 * first, then the level file's table over them, so a later assignment wins. The order of the steps
 * matters, because later ones read what earlier ones made, and the navigation bake closes the
 * build.
 */
#include "game/content/LevelBuilder.h"

#include "game/effects/TimeSlow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/content/CrowdTemplate.h"
#include "game/content/EndScenery.h"
#include "game/content/FightTemplates.h"
#include "game/content/LevelKinds.h"
#include "game/content/LevelScenes.h"
#include "game/content/LevelTemplates.h"
#include "game/content/WorldScenery.h"
#include "game/crowd/CrowdArmy.h"
#include "game/crowd/FollowerTrigger.h"
#include "game/crowd/InputManager.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TilesManager.h"
#include "game/crowd/TouchInputHandler.h"
#include "game/crowd/TroopsHolder.h"
#include "game/elements/MultiplierTrigger.h"
#include "game/flow/CameraScale.h"
#include "game/flow/CanvasScaleOnly.h"
#include "game/flow/GameManager.h"
#include "game/flow/LockCameraY.h"
#include "game/meta/ThemeManager.h"
#include "game/shared/GameLayers.h"
#include "game/units/BossManager.h"
#include "game/units/UpgradeData.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace tt::game {

namespace {

// Walks the whole subtree but changes only objects that have a collider, so purely visual children
// keep their layer.
void SetLayerOnColliders(GameObject& go, int layer) {
    if (go.GetComponent<Collider>()) go.layer = layer;
    for (Transform* child : go.transform()->children()) SetLayerOnColliders(*child->gameObject(), layer);
}

void Apply(Component& c, const FieldSetting& s, const std::string& where) {
    // The file was checked before the build; a failure here means the template changed under it.
    if (std::string err = SetFieldByName(c, s.name, s.value); !err.empty())
        Log::Info(where + ": " + s.name + ": " + err);
}

// A null component or a table the level does not have is simply skipped, so callers can pass a
// shared instance or a GetComponent result unchecked.
void ApplyManager(const LevelDesc& desc, const char* table, Component* c) {
    if (!c) return;
    if (const auto* settings = desc.Manager(table))
        for (const FieldSetting& s : *settings) Apply(*c, s, std::string("[") + table + "]");
}

/// The player camera's loose follow: a band of one and a third tiles either side of its resting
/// distance behind the train, a pull-in two tiles to the side, its height pinned; [camerafollow]
/// overrides the band.
void WirePlayerCameraRig(const LevelDesc& desc, GameManager& gm, VirtualCamera& cam, Vec3 trainStart) {
    if (CustomVcamFollow* follow = gm.myVCamFollow.get()) {
        // Reads the offset after [camera] was applied, so the band moves with it. With the default
        // z of -8 the rest distance is 8 and the band 6 to 10; the max keeps the lower bound from
        // going negative for offsets under 2.
        const float rest = std::fabs(cam.followOffset.z);
        follow->followLowerBound = std::max(rest - 2.f, 0.f);
        follow->followUpperBound = rest + 2.f;
        follow->followSideBound = 3.f;
        ApplyManager(desc, "camerafollow", follow);
    }
    if (!cam.gameObject()->GetComponent<LockCameraY>())
        cam.gameObject()->AddComponent<LockCameraY>()->m_YPosition = trainStart.y + cam.followOffset.y;
}

/// Fields a placed element needs to work in this scene, set before the file's own.
void SceneDefaults(GameObject& placed, const std::string& kind) {
    if (kind != "gate") return;
    // The field takes a bit mask, not a layer index. FindFieldOwner locates whichever component
    // has the field, and a gate without it is left alone.
    if (Component* c = FindFieldOwner(placed, "trainLayer"))
        SetFieldByName(*c, "trainLayer",
                       FieldValue(static_cast<int64_t>(GameLayers::Mask(GameLayers::kTrain).value)));
    if (Component* c = FindFieldOwner(placed, "stickmanLayer"))
        SetFieldByName(*c, "stickmanLayer",
                       FieldValue(static_cast<int64_t>(GameLayers::Mask(GameLayers::kStickman).value)));
}

// Instantiates one map entry, or returns null when its kind is unknown or has no template, so
// callers must check. The order is layer, scene defaults, then the file's fields, which lets the
// file override the defaults. The object must still be under an inactive parent here.
GameObject* PlaceEntry(const LevelDesc& desc, const Placement& p, Transform* parent) {
    const LegendEntry& e = desc.entries[p.entry];
    const ElementKind* kind = FindElementKind(e.kind);
    if (!kind) return nullptr;
    GameObject* templ = KindTemplate(*kind);
    if (!templ) {
        Log::Info("level " + desc.name + ": no template for " + e.kind + "; nothing placed at line " +
                  std::to_string(p.line));
        return nullptr;
    }
    const Vec3 pos = desc.CellPosition(p.col, p.row) + e.offset;
    GameObject* go = Instantiate(*templ, pos, math::Euler(0, e.yaw, 0), parent);
    // Cells count from 0 in the code but from 1 in the name: column 0, row 4 becomes "1,5".
    go->name = templ->name + " " + std::to_string(p.col + 1) + "," + std::to_string(p.row + 1);
    // A negative layer means the kind keeps the layers of its template.
    if (kind->layer >= 0) SetLayerOnColliders(*go, kind->layer);
    SceneDefaults(*go, e.kind);
    for (const FieldSetting& s : e.fields)
        if (Component* owner = FindFieldOwner(*go, s.name)) Apply(*owner, s, "level " + desc.name);
    return go;
}

/// A mirrored level's soldiers stand mirrored on the spots of its cars and gate crowds.
void MirrorSpots(Transform* spots) {
    // Flips local x in place, so a second pass over the same spots would undo the first. Use it on
    // instances or private clones, never on a shared template.
    if (!spots) return;
    for (Transform* spot : spots->children()) {
        Vec3 p = spot->localPosition();
        p.x = -p.x;
        spot->SetLocalPosition(p);
    }
}

/// A level that sets goal fields gets its own tail-car blueprint, so the shared one stays as
/// designed for the next level.
void UseLevelTailCar(const LevelDesc& desc, PlayerControllerTrain& train) {
    if (!train.tailPrefab) return;
    // The clone is kept under an inactive parent, so it serves as a blueprint and does not act as
    // a car in the scene.
    GameObject* shelf = GameObject::Create("Level Blueprints");
    shelf->SetActive(false);
    GameObject* car = Engine::Get().Clone(*train.tailPrefab, shelf->transform());
    car->name = train.tailPrefab->name;
    ApplyManager(desc, "goals", car->GetComponent<FollowerTrigger>());
    if (desc.mirrored)
        if (auto* holder = car->GetComponent<TroopsHolder>()) MirrorSpots(holder->spotsParent.get());
    // Swapped in last, when the clone already has its goal fields and mirrored spots; copies made
    // from it afterwards carry both.
    train.tailPrefab = car;
}

// Either pointer may be null: a level has a train or a crowd, and whichever exists listens to the
// same touch handler.
void BuildTapSurface(PlayerControllerTrain* train, CrowdArmy* crowd) {
    Canvas* canvas = ui::CreateCanvas("Tap Canvas", {1080, 1920}, 0.f, 0);
    canvas->gameObject()->AddComponent<CanvasScaleOnly>();
    // The whole screen, whatever its shape.
    Image* surface =
        ui::CreateImage("Tap Surface", canvas->transform(), {0, 0}, {1080, 2400}, Color(0, 0, 0, 0));
    surface->rectTransform()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    surface->gameObject()->AddComponent<InputManager>();

    auto* touch = GameObject::Create("Touch Input")->AddComponent<TouchInputHandler>();
    if (train) train->FollowSwipes(*touch);
    if (crowd) crowd->FollowSwipes(*touch);
}

/// In a crowd level the gates and the final gate answer the soldiers themselves.
void CrowdSceneDefaults(GameObject& placed, const std::string& kind) {
    // Runs after PlaceEntry, so this mask replaces both the one from SceneDefaults and any
    // trainLayer value from the level file.
    if (kind != "gate" && kind != "final") return;
    if (Component* c = FindFieldOwner(placed, "trainLayer"))
        SetFieldByName(*c, "trainLayer",
                       FieldValue(static_cast<int64_t>(GameLayers::Mask(GameLayers::kStickman).value)));
}

}  // namespace

void BuildLevel(const LevelDesc& desc) {
    // Layers and templates come before everything else, since the masks and template lookups below
    // draw on them.
    GameLayers::Define();
    RegisterLevelTemplates();

    GameObject* tilesManager = GameObject::Create("TilesManager");
    auto* tm = tilesManager->AddComponent<TilesManager>();
    tm->tileLayer = GameLayers::Mask(GameLayers::kTile);
    ApplyManager(desc, "tiles", tm);

    // Everything placed is built inactive and switched on once its fields are set, so that
    // components which read their fields at creation see the file's values.
    GameObject* level = GameObject::Create("Level");
    level->SetActive(false);
    GameObject* ground = GameObject::Create("Ground", level->transform());
    GameObject* elements = GameObject::Create("Elements", level->transform());
    GameObject* trainRoot = GameObject::Create("Train");
    trainRoot->SetActive(false);

    PlayerControllerTrain* train = nullptr;
    CrowdArmy* crowd = nullptr;
    const bool isCrowdLevel = desc.controller == LevelController::Crowd;
    Vec3 finalPos(0);
    bool hasFinal = false;
    std::vector<GameObject*> placedEnemies;
    for (const Placement& p : desc.placements) {
        const std::string& kind = desc.entries[p.entry].kind;
        if (kind == "start" && isCrowdLevel) {
            // The first start that yields a crowd counts; later ones are ignored.
            if (!crowd) crowd = PlaceCrowd(desc, desc.CellPosition(p.col, p.row), trainRoot->transform());
            continue;
        }
        if (kind == "start") {
            // Once a head with a controller exists, further starts are ignored. A start that
            // yielded none lets the next one try.
            if (train) continue;
            GameObject* head = PlaceEntry(desc, p, trainRoot->transform());
            train = head ? head->GetComponent<PlayerControllerTrain>() : nullptr;
            if (train) ApplyManager(desc, "train", train);
            if (train && desc.mirrored && train->myTroopsHolder)
                MirrorSpots(train->myTroopsHolder->spotsParent.get());
            continue;
        }
        GameObject* placed =
            PlaceEntry(desc, p, kind == "tile" ? ground->transform() : elements->transform());
        // Gathered in the order of the placements and handed to BuildFightArena once the map is
        // done.
        if (placed && (kind == "enemy" || kind == "giant")) placedEnemies.push_back(placed);
        if (placed && isCrowdLevel) CrowdSceneDefaults(*placed, kind);
        if (placed && desc.mirrored && kind == "gate")
            if (auto* gate = placed->GetComponentInChildren<MultiplierTrigger>(true)) {
                MirrorSpots(gate->addSpotsParent.get());
                MirrorSpots(gate->subSpotsParent.get());
            }
        if (kind == "final") {
            // Taken from the cell itself, without the entry's offset. With several final entries
            // the last one counts.
            finalPos = desc.CellPosition(p.col, p.row);
            hasFinal = true;
        }
    }
    level->SetActive(true);
    // The train looks for its start tile when it starts, before the game manager fills it.
    trainRoot->SetActive(true);

    // Where the fight will be: beyond the final gate.
    const Vec3 fightSpot = finalPos + Vec3(0, 0, 3.f * desc.pitch);
    // The marker stands three tiles past the gate: a pitch of 1.5 puts it 4.5 further along z.
    // Without a final gate finalPos is still zero, so it is measured from the origin.
    GameObject* shapes = GameObject::Create("Boss Shapes");
    shapes->SetTag("Boss Shapes");
    shapes->transform()->SetPosition(fightSpot);

    // Comes before the first look at the shared instances below. The setup of each is skipped when
    // it is null.
    BuildLevelCommon();

    GameManager* gm = GameManager::sharedInstance.get();
    if (gm) {
        gm->levelType = desc.type;
        gm->gameMode = desc.mode;
        gm->idleStickmanPrefab = LevelTemplate(templates::kRecruit);
        gm->aiStickmanPrefab = LevelTemplate(templates::kEnemyTroop);
        gm->invisibleWallsPrefab = LevelTemplate(templates::kInvisibleWalls);
        gm->playerSplashPrefab = LevelTemplate(templates::kPlayerSplash);
        gm->playerSplashPrefabNoDecal = LevelTemplate(templates::kPlayerSplashNoDecal);
        gm->aiSplashPrefab = LevelTemplate(templates::kAiSplash);
        gm->stickmanSlash = LevelTemplate(templates::kSlash);
        gm->playerStickmanLayer = static_cast<int>(GameLayers::Mask(GameLayers::kStickman).value);
        gm->grassWindMaterial = GrassWindMaterial();
        gm->tilePlacementMaterial = TilePlacementMaterial();
        gm->leaderScaleIncreaseFactor = 1.25f;
        gm->leaderYPosIncrease = 0.f;
        if (hasFinal) {
            gm->conffetiParent =
                Instantiate(*LevelTemplate(templates::kConfetti), finalPos, Quat(1, 0, 0, 0));
        }
        ApplyManager(desc, "game", gm);
        // Set again because [game] was just applied: the level's own type, mode and mirroring win
        // over that table.
        gm->levelType = desc.type;
        gm->gameMode = desc.mode;
        gm->isMirroredLevel = desc.mirrored;
        // The cameras need a target: the train if there is one, else the crowd's centre. With
        // neither, the player camera is left as it was.
        Transform* followed = train ? train->transform() : crowd ? crowd->centre.get() : nullptr;
        if (gm->playerCamera && followed)
            if (auto* cam = gm->playerCamera->GetComponent<VirtualCamera>()) {
                cam->follow = followed;
                cam->followOffset = Vec3(0, 9.5f, -8.f);
                cam->damping = Vec3(0.4f, 0.6f, 0.5f);
                cam->fieldOfView = 60.f;
                ApplyManager(desc, "camera", cam);
                // Placed at its resting point straight away, so the damping has no distance to
                // glide over at the start. This must follow [camera], which may change the offset.
                gm->playerCamera->transform()->SetPosition(followed->position() + cam->followOffset);
                // From 9.5 up and 8 back, a tilt of 42 degrees meets the ground about 10.6 ahead
                // of the camera, so the view centres some 2.6 beyond the target.
                gm->playerCamera->transform()->SetEulerAngles({42, 0, 0});
                // The brain's own transform gets the same pose, so the view does not begin
                // somewhere else.
                if (gm->cameraBrain) {
                    gm->cameraBrain->transform()->SetPosition(gm->playerCamera->transform()->position());
                    gm->cameraBrain->transform()->SetEulerAngles({42, 0, 0});
                }
                WirePlayerCameraRig(desc, *gm, *cam, followed->position());
            }
        if (gm->cameraBrain) ApplyManager(desc, "camerascale", gm->cameraBrain->GetComponent<CameraScale>());
    }
    // The wall camera rides closer behind the train, so a wall fight fills the screen.
    if (gm && gm->wallCamera && train)
        if (auto* cam = gm->wallCamera->GetComponent<VirtualCamera>()) {
            cam->follow = train->transform();
            // No table overrides these values, and a crowd level skips this block because it has
            // no train.
            cam->followOffset = Vec3(0, 7.f, -6.5f);
            cam->damping = Vec3(0.4f, 0.6f, 0.5f);
            gm->wallCamera->transform()->SetPosition(train->transform()->position() + cam->followOffset);
            // Soldiers climbing a wall must not lift the view.
            gm->wallCamera->AddComponent<LockCameraY>()->m_YPosition =
                train->transform()->position().y + cam->followOffset.y;
        }
    ApplyManager(desc, "upgrades", UpgradeData::sharedInstance.get());
    ApplyManager(desc, "boss", BossManager::sharedInstance.get());
    ApplyManager(desc, "theme", ThemeManager::sharedInstance.get());
    // A testing aid: a level with a [timeslow] table runs in slow motion.
    if (desc.Manager("timeslow")) {
        // The table's presence alone creates the object, even if it sets nothing.
        auto* slow = GameObject::Create("TimeSlow")->AddComponent<TimeSlow>();
        ApplyManager(desc, "timeslow", slow);
    }

    if (hasFinal) {
        const Vec3 fightSpot = BuildFightArena(desc, finalPos, placedEnemies);
        // The scenery begins half a tile past the gate: with the gate at z 30 and a pitch of 1.5,
        // at 30.75. The fight spot used here is the one the arena returned, not the estimate made
        // earlier.
        BuildEndScenery(fightSpot, finalPos.z + desc.pitch * 0.5f, desc.name.c_str());
    }
    BuildWorldScenery(desc);

    if (train && (desc.Manager("goals") || desc.mirrored)) UseLevelTailCar(desc, *train);
    BuildTapSurface(train, crowd);
    // Baked last, when ground, elements, arena and scenery all stand; anything added later would
    // not be in this bake.
    if (NavSystem* nav = NavSystem::Current()) nav->Bake();
}

}  // namespace tt::game
