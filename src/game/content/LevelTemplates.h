#pragma once
// The game's object blueprints for level scenes, built in code from primitive meshes and kept in
// the engine's template registry (they survive scene loads). One function builds each.

#include <string>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace tt {
class Animator;
class GameObject;
class Transform;
}  // namespace tt

namespace tt::game {

/// Names of the templates in the engine's registry.
namespace templates {
inline constexpr const char* kTile = "Tile";
inline constexpr const char* kHeadCar = "Head Car";
inline constexpr const char* kTailCar = "Tail Car";
inline constexpr const char* kSoldier = "Soldier";
inline constexpr const char* kRecruit = "Recruit";
inline constexpr const char* kEnemyTroop = "Enemy Troop";
inline constexpr const char* kGiant = "Giant";
inline constexpr const char* kCountPanel = "Count Panel";
inline constexpr const char* kInvisibleWalls = "Invisible Walls";
inline constexpr const char* kWallPiece = "Wall Piece";
inline constexpr const char* kPlayerSplash = "Player Splash";
inline constexpr const char* kPlayerSplashNoDecal = "Player Splash No Decal";
inline constexpr const char* kAiSplash = "AI Splash";
inline constexpr const char* kSlash = "Stickman Slash";
inline constexpr const char* kConfetti = "Confetti";
inline constexpr const char* kFinalGateArch = "Final Gate Arch";
}  // namespace templates

/// The grass blades' shared material, carrying the wind vector "_wind_dir" at its designed value.
MaterialPtr GrassWindMaterial();
inline const Vec4 kGrassWindDir{1.f, 0.f, 0.35f, 0.f};
/// The look of a free gate-placement tile.
MaterialPtr TilePlacementMaterial();

/// Builds every level template not yet in the engine's registry (safe to call at every load).
void RegisterLevelTemplates();
/// The registered template of that name, building the set first when needed; null if unknown.
GameObject* LevelTemplate(const std::string& name);

// One builder a template; each returns a new, unregistered template.
GameObject* MakeTileTemplate();
/// The head car: PlayerControllerTrain with its holder, count panel and end-of-move puff.
GameObject* MakeHeadCarTemplate(GameObject* tailCar, GameObject* soldier);
GameObject* MakeTailCarTemplate();
GameObject* MakeSoldierTemplate();

/// A player soldier's animated body alone (no unit, collider or effects), for display.
struct ShowcaseBody {
    GameObject* root = nullptr;
    Transform* sword = nullptr;  // the sword node in the right hand
    GameObject* plainSword = nullptr;
    Transform* helmets = nullptr;  // where a helmet sits on the head
    Animator* animator = nullptr;
};
/// Builds that body as a template named `name`, at unit scale.
ShowcaseBody MakeShowcaseBody(const std::string& name);
GameObject* MakeRecruitTemplate();
GameObject* MakeEnemyTroopTemplate();
GameObject* MakeGiantTemplate();
GameObject* MakeCountPanelTemplate();
GameObject* MakeInvisibleWallsTemplate();
GameObject* MakeWallPieceTemplate();
GameObject* MakeSplashTemplate(const char* name, bool isEnemy, bool leaveDecal);
GameObject* MakeConfettiTemplate();
GameObject* MakeFinalGateArchTemplate();

}  // namespace tt::game
