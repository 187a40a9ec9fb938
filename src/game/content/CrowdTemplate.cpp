/*
 * Builds the crowd as a root with two children, the army's parent and the centre, and puts a
 * PlayerController and a CrowdArmy on the root. Each component gets its links in code first and
 * then the fields of its own table in the level file.
 */
#include "game/content/CrowdTemplate.h"

#include <string>

#include "game/content/LevelFile.h"
#include "game/content/LevelTemplates.h"
#include "game/crowd/CrowdArmy.h"
#include "game/shared/GameLayers.h"
#include "game/units/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace tt::game {

namespace {

// A level without the table keeps the defaults. A field that cannot be set is logged and the rest
// are still applied.
void ApplyTable(const LevelDesc& desc, const char* table, Component& c) {
    if (const auto* settings = desc.Manager(table))
        for (const FieldSetting& s : *settings)
            if (std::string err = SetFieldByName(c, s.name, s.value); !err.empty())
                Log::Info(std::string("[") + table + "]: " + s.name + ": " + err);
}

}  // namespace

CrowdArmy* PlaceCrowd(const LevelDesc& desc, Vec3 position, Transform* parent) {
    GameObject* root = GameObject::Create("Crowd", parent);
    root->transform()->SetPosition(position);
    GameObject* army = GameObject::Create("Army", root->transform());
    GameObject* centre = GameObject::Create("Crowd Centre", root->transform());

    auto* pc = root->AddComponent<PlayerController>();
    pc->armyParent = army->transform();
    pc->stickmanPrefab = LevelTemplate(templates::kSoldier);
    pc->wallMask = GameLayers::Mask(GameLayers::kWall);
    // Brisk runs with a short stagger: a tile in a quarter of a second, the last soldier off a
    // tenth of a second after the first.
    pc->moveSpeed = 6.f;
    pc->armoEaseDelayFactor = 1.f;
    pc->spreadRadius = 0.5f;
    pc->moveEaseType = Ease::InOutSine;
    pc->multiplierEase = Ease::OutQuad;
    // Comes after the defaults above so that the file's values win.
    ApplyTable(desc, "crowd", *pc);

    auto* crowd = root->AddComponent<CrowdArmy>();
    crowd->controller = pc;
    crowd->centre = centre->transform();
    ApplyTable(desc, "army", *crowd);
    return crowd;
}

}  // namespace tt::game
