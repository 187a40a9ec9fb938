#pragma once
// Plain value types of the navigation layer: bake settings, system limits, query results, stats
// and the debug-draw callback. No Recast/Detour types appear here.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Reflection.h"

namespace tt {

/// How hard an agent steers around other agents and avoided obstacles. None ignores them: it
/// neither avoids nor gets pushed, though others still avoid it.
enum class ObstacleAvoidanceType { None, Low, Medium, Good, High };

/// What the bake assumes about the agents that walk the mesh.
struct NavMeshBuildSettings {
    float agentRadius = 0.25f;  // the walkable area keeps this far from edges and carved obstacles
    float agentHeight = 2.f;    // clearance needed under overhangs
    float agentClimb = 0.4f;    // step height that still counts as walkable
    float agentSlope = 45.f;    // steepest walkable slope, degrees
    float cellSize = 0.f;       // voxel size across; 0 picks agentRadius / 2.5
    float cellHeight = 0.f;     // voxel size up; 0 picks cellSize / 2
    int tileSize = 48;          // cells along one side of a mesh tile (a patch rebuilds whole tiles)
};

/// Limits of one navigation system, fixed when it is installed.
struct NavSystemConfig {
    int maxAgents = 4096;                    // crowd slots shared by agents and avoided obstacles (≤ 65535)
    float maxAgentRadius = 2.f;              // largest agent or avoided-obstacle circle
    int maxPathPolygons = 256;               // longer paths come back partial
    int searchNodes = 4096;                  // A* node pool of a path search
    Vec3 placementExtents{1.f, 1.f, 1.f};    // how far from the mesh an agent may be placed or warped
    Vec3 destinationExtents{3.f, 3.f, 3.f};  // how far a destination may lie off the mesh
};

/// The nearest mesh point a sample found.
struct NavMeshHit {
    Vec3 position{0};
    float distance = 0.f;
};

/// Handle of one walkable or blocking input shape of the bake (index + generation; zero is null).
struct NavSourceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const NavSourceId&) const = default;
};

/// Figures of the last navigation update, for `--nav-stats` and the debug overlay.
struct NavStats {
    int tiles = 0;
    int polygons = 0;
    int agents = 0;         // agents in the crowd
    int offMeshAgents = 0;  // enabled agents that could not be placed on the mesh
    int obstacles = 0;
    int pendingPaths = 0;    // requests waiting for the path-finding budget
    int pathIterations = 0;  // A* iterations spent this frame
    int tilesRebuilt = 0;    // tiles rebuilt this frame
    int tilesReused = 0;     // of those, tiles whose inputs were those of their last build: no Recast run
    double updateMs = 0.0;   // wall time of the last update, rebuilds included
};

/// Callback interface the renderer fills in to draw the mesh and the agents' paths.
class NavDebugDraw {
public:
    virtual ~NavDebugDraw() = default;
    virtual void DrawTriangle(Vec3 a, Vec3 b, Vec3 c, Color color) = 0;
    virtual void DrawLine(Vec3 a, Vec3 b, Color color) = 0;
};

}  // namespace tt

TT_ENUM_NAMES(tt::ObstacleAvoidanceType, "None", "Low", "Medium", "Good", "High");
