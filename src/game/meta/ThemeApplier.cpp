/*
 * Gives a mesh renderer the shared material for its type from the live ThemeManager. The lookup
 * sits in Start because the manager fills its materials in Awake.
 */
#include "game/meta/ThemeApplier.h"

namespace tt::game {

void ThemeApplier::Start() {
    ThemeManager* tm = ThemeManager::sharedInstance.get();
    if (!tm || !myMesh) return;
    MaterialPtr m;
    switch (myType) {
        case meshType::WALL:
            m = tm->GetWallMaterial();
            break;
        case meshType::GROUND:
            m = tm->GetGroundMaterial();
            break;
        case meshType::WATER:
            m = tm->GetWaterMaterial();
            break;
        case meshType::SCENERY:
            m = tm->GetSceneryMaterial(myTint);
            break;
    }
    // Without a material, the renderer keeps its own.
    if (m) myMesh->SetSharedMaterial(m);
}

}  // namespace tt::game
