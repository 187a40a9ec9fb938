/*
 * Hands out grid spots one call at a time; the column and row counters are the only state between
 * calls, and nothing here rewinds them.
 */
#include "game/units/AlignArmyManager.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void AlignArmyManager::Awake() {
    SingleInstance<AlignArmyManager>::Claim(this, sharedInstance);
}

void AlignArmyManager::OnDestroy() {
    SingleInstance<AlignArmyManager>::Release(this, sharedInstance);
}

void AlignArmyManager::Start() {
    // The spot's mesh is only a marker, so it is hidden while its transform stays in use.
    if (Transform* spot = startingSpotPosition.get())
        if (auto* mesh = spot->gameObject()->GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

Vec3 AlignArmyManager::GetNextPosition() {
    const Vec3 start = startingSpotPosition ? startingSpotPosition->position() : Vec3(0);
    const Vec3 p(start.x + xOffset * static_cast<float>(currentColNumber - 1), start.y,
                 start.z - zOffset * static_cast<float>(currentRowNumber - 1));
    // Columns count from 1. With the defaults, call 20 gives x + 9.5 and call 21 returns to x,
    // with z - 0.5.
    if (++currentColNumber > numberOfCol) {
        currentColNumber = 1;
        ++currentRowNumber;
    }
    return p;
}

}  // namespace tt::game
