/*
 * Breaks a crate by switching parts that already exist rather than spawning new ones. DestroyCrate
 * turns off what made the crate an obstacle, shows the pieces, and leaves the PiecesToWallLayer
 * routine to change their layer after a short wait.
 */
#include "game/elements/CrashCrate.h"

#include "game/meta/AudioManager.h"
#include "game/shared/GameLayers.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"

namespace tt::game {

void CrashCrate::Visit(FieldVisitor& v) {
    v("wholeCrate", wholeCrate);
    v("boxCollider", boxCollider);
    v("fracturedCrate", fracturedCrate);
    v("myNavMeshObstacle", myNavMeshObstacle);
}

// Each reference is optional: a missing one skips its own step and the rest still run.
void CrashCrate::DestroyCrate() {
    if (NavMeshObstacle* obstacle = myNavMeshObstacle.get()) obstacle->SetEnabled(false);
    if (MeshRenderer* whole = wholeCrate.get()) whole->SetEnabled(false);
    if (BoxCollider* box = boxCollider.get()) box->SetEnabled(false);
    if (GameObject* pieces = fracturedCrate.get()) pieces->SetActive(true);
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayWood();
    StartRoutine(*this, PiecesToWallLayer(), "PiecesToWallLayer");
}

// Until the wait ends the pieces keep the layer they came with. The direct children of
// fracturedCrate are changed; the parent itself and deeper descendants keep theirs.
Routine CrashCrate::PiecesToWallLayer() {
    co_await Seconds(0.1f);
    if (GameObject* pieces = fracturedCrate.get())
        for (Transform* piece : pieces->transform()->children())
            piece->gameObject()->layer = GameLayers::kDestructableWall;
}

void CrashCrate::Test() {
    if (MeshRenderer* whole = wholeCrate.get()) whole->SetEnabled(false);
    if (GameObject* pieces = fracturedCrate.get()) pieces->SetActive(true);
}

}  // namespace tt::game
