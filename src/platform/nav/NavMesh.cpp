/*
 * Passes mesh queries on to the installed system, answering none without one, and holds the shared
 * path-finding budget at 1 or more.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>

#include "platform/nav/NavSystem.h"

namespace tt {

std::optional<NavMeshHit> NavMesh::SamplePosition(Vec3 point, float maxDistance) {
    NavSystem* nav = NavSystem::Current();
    if (!nav) return std::nullopt;
    return nav->SamplePosition(point, maxDistance);
}

void NavMesh::SetPathfindingIterationsPerFrame(int iterations) {
    iterationsPerFrame_ = std::max(1, iterations);
}

}  // namespace tt
