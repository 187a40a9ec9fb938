/*
 * Finds the tile at a world point by a physics overlap query, and publishes one shared instance
 * for callers to ask.
 */
#include "game/crowd/TilesManager.h"

#include "game/crowd/TileController.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void TilesManager::Awake() {
    SingleInstance<TilesManager>::Claim(this, sharedInstance);
}

void TilesManager::OnDestroy() {
    SingleInstance<TilesManager>::Release(this, sharedInstance);
}

void TilesManager::Visit(FieldVisitor& v) {
    VisitLayerMask(v, "tileLayer", tileLayer);
}

TileController* TilesManager::GetTileAtPosition(Vec3 pos) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || world->OverlapBox(pos, Vec3(0.25f), Quat(1, 0, 0, 0), hits_, tileLayer) == 0)
        return nullptr;
    // At least one hit is certain here, so front() is valid. With several tiles in the box the
    // first reported one wins, without comparing distances.
    Log::Info(std::to_string(hits_.size()) + " " + hits_.front()->gameObject()->name);
    return hits_.front()->gameObject()->GetComponent<TileController>();
}

}  // namespace tt::game
