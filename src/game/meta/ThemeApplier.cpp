#include "game/meta/ThemeApplier.h"

namespace tt::game {

void ThemeApplier::Start() {
    ThemeManager* tm = ThemeManager::sharedInstance.get();
    if (!tm || !myMesh) return;
    MaterialPtr m = myType == meshType::WALL     ? tm->GetWallMaterial()
                    : myType == meshType::GROUND ? tm->GetGroundMaterial()
                                                 : tm->GetWaterMaterial();
    if (m) myMesh->SetSharedMaterial(m);
}

}  // namespace tt::game
