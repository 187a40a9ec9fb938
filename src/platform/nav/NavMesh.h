#pragma once
// Static access to the installed navigation system, in the style game code expects:
// NavMesh::SamplePosition(p, 100) and the global path-finding budget.

#include <optional>

#include "platform/nav/NavTypes.h"

namespace tt {

class NavMesh {
public:
    /// Nearest mesh point within `maxDistance` of `point`; none without a mesh or beyond the limit.
    static std::optional<NavMeshHit> SamplePosition(Vec3 point, float maxDistance);
    /// A* iterations all agents together may spend per frame; requests beyond it wait (FIFO).
    static void SetPathfindingIterationsPerFrame(int iterations);
    static int pathfindingIterationsPerFrame() { return iterationsPerFrame_; }

private:
    static inline int iterationsPerFrame_ = 100;
};

}  // namespace tt
