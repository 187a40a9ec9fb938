/*
 * Turns the words of a level file into engine objects: an element name leads through a fixed table
 * to a registered template, and a manager table name to a detached component. The functions chain:
 * FindElementKind gives the kind, KindTemplate its template, FindFieldOwner the component that
 * lists a field, and CheckFieldOn tries a value on a clone of it. Failed lookups return null, so
 * each result needs a check before it is passed on by reference.
 */
#include "game/content/LevelKinds.h"

#include "game/effects/TimeSlow.h"

#include "game/content/EnemyArmy.h"

#include <algorithm>

#include "game/content/BonusTemplates.h"
#include "game/content/GoalTemplate.h"
#include "game/content/LevelTemplates.h"
#include "game/content/WallTemplates.h"
#include "game/crowd/CrowdArmy.h"
#include "game/crowd/FollowerTrigger.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TilesManager.h"
#include "game/flow/CameraScale.h"
#include "game/flow/CustomVcamFollow.h"
#include "game/flow/GameManager.h"
#include "game/meta/ThemeManager.h"
#include "game/shared/GameLayers.h"
#include "game/units/BossManager.h"
#include "game/units/PlayerController.h"
#include "game/units/UpgradeData.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

// FindElementKind hands out pointers into this static array, so they stay valid for the whole run.
// The row order is also the order of names in messages. Names must be unique, since a second row
// with the same name would never be reached.
const ElementKind kKinds[] = {
    {"tile", {templates::kTile, nullptr}, -1, false},
    {"start", {templates::kHeadCar, nullptr}, -1, true},
    {"wall", {templates::kWallPiece, nullptr}, -1, false},
    {"final", {"FinalGate", templates::kFinalGateArch}, -1, true},
    {"gate", {"Gate", nullptr}, GameLayers::kGate, true},
    {"obstacle", {"Obstacle", nullptr}, GameLayers::kObstacle, true},
    {"mover", {"MovingObstacle", nullptr}, GameLayers::kObstacle, true},
    {"rotator", {"RotatingObstacle", nullptr}, GameLayers::kObstacle, true},
    {"recruit", {templates::kRecruit, nullptr}, GameLayers::kRecruit, true},
    {"enemy", {templates::kEnemyTroop, nullptr}, GameLayers::kEnemy, true},
    {"giant", {templates::kGiant, nullptr}, GameLayers::kEnemy, true},
    {"bonuscrate", {templates::kBonusCrate, nullptr}, GameLayers::kBonus, true},
    {"milestone", {templates::kMilestone, nullptr}, GameLayers::kBonus, true},
    {"pyramid", {templates::kPyramid, nullptr}, GameLayers::kBonus, true},
    {"jumppad", {templates::kJumpPad, nullptr}, GameLayers::kBonus, true},
    {"ramp", {templates::kRamp, nullptr}, GameLayers::kBonus, true},
    {"chest", {templates::kChest, nullptr}, GameLayers::kBonus, true},
    {"gem", {templates::kGem, nullptr}, GameLayers::kBonus, true},
    {"breakable", {templates::kBreakableWall, nullptr}, -1, true},
    {"destructible", {templates::kDestructibleWall, nullptr}, -1, true},
    {"crashcrate", {templates::kCrateWall, nullptr}, -1, true},
    {"shooter", {templates::kShooter, nullptr}, -1, true},
    {"curve", {"Curve", nullptr}, -1, false},
    {"curvetrigger", {"CurveTrigger", nullptr}, -1, true},
    {"reflector", {templates::kReflector, nullptr}, -1, true},
    {"navmove", {templates::kNavMovePad, nullptr}, -1, true},
    {"goal", {templates::kGoal, nullptr}, -1, true},
    {"hole", {nullptr, nullptr}, -1, false},
};

bool Lists(Component& c, std::string_view field) {
    for (const std::string& n : FieldNames(c))
        if (n == field) return true;
    return false;
}

}  // namespace

// The match is exact and case-sensitive: "gate" is found, "Gate" gives null.
const ElementKind* FindElementKind(std::string_view name) {
    for (const ElementKind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

std::string ElementKindNames() {
    std::string out;
    // The separator is chosen before the name is appended, so the first name gets none and the
    // text starts "tile, start, wall".
    for (const ElementKind& k : kKinds) out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

// Null slots are skipped, so a hole falls straight through to null. For "final", "FinalGate" is
// tried first and templates::kFinalGateArch only when that lookup gives null.
GameObject* KindTemplate(const ElementKind& kind) {
    for (const char* name : kind.templates)
        if (name)
            if (GameObject* t = LevelTemplate(name)) return t;
    return nullptr;
}

Component* FindFieldOwner(const GameObject& root, std::string_view field) {
    // The transform is left out at every level of the recursion, so a setting can never resolve to
    // a transform's own field. When several components list the same field, the first one met
    // hides the others.
    for (auto& c : root.components())
        if (c.get() != root.transform() && Lists(*c, field)) return c.get();
    for (Transform* child : root.transform()->children())
        if (Component* c = FindFieldOwner(*child->gameObject(), field)) return c;
    return nullptr;
}

// The clone takes the value and is destroyed on return, so a rejected or half-applied setting
// never reaches the owner. Numeric limits are a separate check, CheckRange.
std::string CheckFieldOn(const Component& owner, const FieldSetting& s) {
    std::unique_ptr<Component> copy = owner.CloneComponent();
    return SetFieldByName(*copy, s.name, s.value);
}

// The caller owns the result. "train" and "goals" are cloned from the car templates and so start
// from the template's values, while the other tables start from a default-constructed component.
// Null can therefore also mean that a car template is not registered or lacks the component.
std::unique_ptr<Component> ManagerPrototype(std::string_view table) {
    if (table == "train") {
        GameObject* head = LevelTemplate(templates::kHeadCar);
        auto* train = head ? head->GetComponent<PlayerControllerTrain>() : nullptr;
        return train ? train->CloneComponent() : nullptr;
    }
    if (table == "game") return std::make_unique<GameManager>();
    if (table == "camera") return std::make_unique<VirtualCamera>();
    if (table == "tiles") return std::make_unique<TilesManager>();
    if (table == "upgrades") return std::make_unique<UpgradeData>();
    if (table == "boss") return std::make_unique<BossManager>();
    if (table == "theme") return std::make_unique<ThemeManager>();
    if (table == "goals") {
        GameObject* car = LevelTemplate(templates::kTailCar);
        auto* trigger = car ? car->GetComponent<FollowerTrigger>() : nullptr;
        return trigger ? trigger->CloneComponent() : nullptr;
    }
    if (table == "timeslow") return std::make_unique<TimeSlow>();
    // Easy to mix up: "crowd" sets PlayerController, "army" sets CrowdArmy, and "train" above sets
    // PlayerControllerTrain.
    if (table == "crowd") return std::make_unique<PlayerController>();
    if (table == "army") return std::make_unique<CrowdArmy>();
    if (table == "enemyarmy") return std::make_unique<EnemyArmy>();
    if (table == "camerafollow") return std::make_unique<CustomVcamFollow>();
    if (table == "camerascale") return std::make_unique<CameraScale>();
    return nullptr;
}

}  // namespace tt::game
