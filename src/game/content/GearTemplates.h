#pragma once
// The shop's gear models (swords and helmets, in upgrade order) and the showcase soldier of the
// upgrade screen, built from primitives and kept in the engine's template registry.

#include <string>
#include <vector>

namespace tt {
class GameObject;
class Transform;
}  // namespace tt

namespace tt::game {

namespace templates {
inline constexpr const char* kShowcase = "Showcase Soldier";
}

/// Sword models in upgrade order, registered on first use. Each sits in the hand as the plain
/// sword does: grip at the origin, blade along +z.
std::vector<GameObject*> SwordModels();
/// Helmet models in upgrade order; each is placed on the head's centre.
std::vector<GameObject*> HelmetModels();
/// The showcase soldier (UpgradableStickman) wearing every model once, all hidden but the plain
/// sword; registered on first use.
GameObject* ShowcaseTemplate();
/// The level's shop: the showcase in front of the main camera (hidden until the upgrade screen
/// opens) and an UpgradeData with the gear lists and the soldier template, which makes its
/// reserved copy at once.
void BuildGearShop(Transform* mainCamera);

}  // namespace tt::game
