/*
 * Start lists the wall's groups in partsParents, Update strikes them off, and the empty list ends
 * the watch with one call to the train. Lost pieces are noticed by counting children, so a piece
 * has to leave its group or be destroyed to count as gone.
 */
#include "game/elements/DestructabelWallManager.h"

#include "game/crowd/PlayerControllerTrain.h"
#include "game/shared/MoveDirections.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

namespace {

// Hides the mesh alone; the marker's transform is still handed out as a destination.
void HideMarker(const Ref<Transform>& marker) {
    if (marker)
        if (auto* r = marker->gameObject()->GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

// Children being destroyed this frame are still listed; they no longer hold the group up.
int LiveChildren(const Transform& t) {
    int n = 0;
    for (Transform* c : t.children()) n += c->gameObject()->isDestroyed() ? 0 : 1;
    return n;
}

}  // namespace

void DestructabelWallManager::Visit(FieldVisitor& v) {
    v("endDestination", endDestination);
    v("leaderDestination", leaderDestination);
    v("successDirection", successDirection);
    v("rollBackDirection", rollBackDirection);
}

// Reads the wall's local +z axis in world space. IDLE is replaced by UP, so callers get a real
// direction.
MoveDirection DestructabelWallManager::ThroughDirection() const {
    const MoveDirection d = NearestDirection(transform()->rotation() * Vec3(0, 0, 1));
    return d == MoveDirection::IDLE ? MoveDirection::UP : d;
}

void DestructabelWallManager::Start() {
    HideMarker(endDestination);
    HideMarker(leaderDestination);
    partsParents.clear();
    const auto& children = transform()->children();
    for (size_t i = 1; i < children.size(); ++i) partsParents.emplace_back(children[i]);
}

void DestructabelWallManager::Update() {
    if (isBroken) return;
    for (size_t i = 0; i < partsParents.size(); ++i) {
        Transform* group = partsParents[i].get();
        // A group of three pieces and one other child counts 4 and is passed over until the count
        // is 1. A group whose handle is empty counts as cleared.
        if (group && LiveChildren(*group) != 1) continue;
        if (group) Destroy(group->gameObject());
        partsParents.erase(partsParents.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing shifts the list under the index, so the loop ends here. Three groups cleared at
        // once take three updates, and the third one reports the wall broken.
        break;
    }
    if (!partsParents.empty()) return;
    isBroken = true;
    SetEnabled(false);
    if (PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get())
        train->DestructableWallBroken();
}

}  // namespace tt::game
