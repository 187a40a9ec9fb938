/*
 * Turns the component's local box into a world-space source of the mesh on enable and removes it
 * on disable or destruction.
 */
#include "platform/nav/NavMeshSource.h"

#include "platform/nav/NavSystem.h"
#include "platform/scene/Transform.h"

namespace tt {

void NavMeshSource::Visit(FieldVisitor& v) {
    v("center", center);
    v("size", size);
    v("walkable", walkable);
}

void NavMeshSource::OnEnable() {
    NavSystem* nav = NavSystem::Current();
    if (!nav) return;
    // Enabling twice must not leave two boxes, so the earlier one goes first.
    if (handle_->id) nav->RemoveSource(handle_->id);
    const Transform* tf = transform();
    // A mirrored scale is made positive: size 2 at scale -3 gives a half extent of 3.
    handle_->id = nav->AddBox(tf->TransformPoint(center), glm::abs(size * tf->lossyScale()) * 0.5f,
                              tf->rotation(), walkable);
}

void NavMeshSource::OnDisable() {
    if (NavSystem* nav = NavSystem::Current(); nav && handle_->id) nav->RemoveSource(handle_->id);
    handle_->id = {};
}

NavMeshSource::~NavMeshSource() {
    OnDisable();
}

}  // namespace tt
