/*
 * Registers the box with the current navigation system on enable and gives its slot back on
 * disable or destruction; an index of -1 makes a repeated OnDisable do nothing.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/nav/NavSystem.h"

namespace tt {

void NavMeshObstacle::Visit(FieldVisitor& v) {
    v("center", center);
    v("size", size);
    v("carving", carving);
    v("moveThreshold", moveThreshold);
}

void NavMeshObstacle::OnEnable() {
    if (NavSystem* nav = NavSystem::Current()) nav->ObstacleEnabled(*this);
}

void NavMeshObstacle::OnDisable() {
    if (slot_->index < 0) return;
    if (NavSystem* nav = NavSystem::Current()) nav->ObstacleDisabled(*this);
    slot_->index = -1;
}

NavMeshObstacle::~NavMeshObstacle() {
    OnDisable();
}

}  // namespace tt
