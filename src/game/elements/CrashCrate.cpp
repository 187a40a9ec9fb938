#include "game/elements/CrashCrate.h"

#include "game/meta/AudioManager.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Transform.h"

namespace tt::game {

void CrashCrate::Visit(FieldVisitor& v) {
    v("wholeCrate", wholeCrate);
    v("boxCollider", boxCollider);
    v("fracturedCrate", fracturedCrate);
    v("myNavMeshObstacle", myNavMeshObstacle);
}

void CrashCrate::ShowFractured() {
    if (MeshRenderer* r = wholeCrate.get()) r->SetEnabled(false);
    if (BoxCollider* b = boxCollider.get()) b->SetEnabled(false);
    if (GameObject* f = fracturedCrate.get()) f->SetActive(true);
}

void CrashCrate::DestroyCrate() {
    if (NavMeshObstacle* o = myNavMeshObstacle.get()) o->SetEnabled(false);
    ShowFractured();
    if (AudioManager::sharedInstance) AudioManager::sharedInstance->PlayWood();
    StartRoutine(*this, RelayerPieces(), "RelayerPieces");
}

Routine CrashCrate::RelayerPieces() {
    co_await Seconds(0.1f);
    if (GameObject* f = fracturedCrate.get())
        for (Transform* piece : f->transform()->children())
            piece->gameObject()->layer = Layers::kDestructableWall;
}

void CrashCrate::Test() {
    ShowFractured();
}

}  // namespace tt::game
