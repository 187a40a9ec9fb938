#pragma once
// NavSystem's internal state, shared by its source files (one concept each: the system and its
// frame, sources and tiles, agents, paths, obstacles, source geometry). Only the nav module
// includes this.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/core/SlotTable.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/NavTileBuilder.h"
#include "platform/scene/Transform.h"

namespace tt {

namespace nav_detail {

struct MeshDel {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDel {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDel {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

inline const float* F(const Vec3& v) {
    return &v.x;
}
inline Vec3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

struct WorldBox {
    Vec3 center{0};
    Vec3 half{0};
    Quat rotation{1, 0, 0, 0};
};

/// Triangles of a solid box (its top facing up), with bounds.
nav::Geometry BoxGeometry(Vec3 center, Vec3 half, Quat rotation, bool walkable);
/// Sets the bounds of `g` from its vertices.
void FinishBounds(nav::Geometry& g);
/// The box of an obstacle of `size` at `center` in the transform's space, in world space.
WorldBox BoxOf(const Transform& tf, Vec3 center, Vec3 size);
/// The obstacle's carve polygon.
nav::Carve CarveOf(const WorldBox& b);

}  // namespace nav_detail

struct NavSystem::Impl {
    struct Source {
        nav::Geometry geom;
        uint32_t generation = 0;
        bool inUse = false;
    };
    struct Agent {
        NavMeshAgent* comp = nullptr;
        uint32_t serial = 0;  // bumped on every new request; stale queue entries are skipped
        int crowdIdx = -1;
        bool hasDestination = false;
        Vec3 destination{0};
        bool pending = false, hasPath = false, partial = false, arrived = false;
        bool endInCorners = false;
        float remaining = 0.f;
        Vec3 endPos{0};
        Vec3 simPos{0};
        Vec3 written{0};
        uint32_t writtenVersion = 0;
        bool hadUpdatePosition = true;
        int retries = 0;
    };
    struct Obstacle {
        NavMeshObstacle* comp = nullptr;
        bool carving = false;
        nav_detail::WorldBox box;
        Vec3 center{0}, size{0};
        uint32_t version = 0;
        nav::Carve carve;
        std::vector<int> circles;  // crowd slots standing in for an avoided box
    };
    struct Request {
        int slot = -1;
        uint32_t serial = 0;
    };
    // The last Recast build of one tile: everything it read, and the tile data it made before the
    // mesh patched it (empty when it made none).
    struct TileBuild {
        std::vector<unsigned char> input;
        std::vector<unsigned char> data;
        bool valid = false;
    };

    NavSystem* self = nullptr;
    Engine* engine = nullptr;
    int hookId = 0;
    NavSystemConfig cfg;
    NavMeshBuildSettings settings;
    NavMeshBuildSettings resolved;

    std::unique_ptr<dtNavMesh, nav_detail::MeshDel> mesh;
    std::unique_ptr<dtNavMeshQuery, nav_detail::QueryDel> query;      // placement, sampling, corners
    std::unique_ptr<dtNavMeshQuery, nav_detail::QueryDel> pathQuery;  // holds the sliced search across frames
    std::unique_ptr<dtCrowd, nav_detail::CrowdDel> crowd;
    dtQueryFilter filter;

    SlotTable<Source> sources;

    bool baked = false;
    bool fullBakeNeeded = false;
    Vec3 origin{0};
    float tileWidth = 0.f;
    int tilesX = 0, tilesZ = 0;
    float yMin = 0.f, yMax = 0.f;
    std::vector<char> dirty;
    std::vector<int> dirtyList;
    // Per tile of the grid; a bake of the same grid keeps them, so a level loaded again reuses them.
    std::vector<TileBuild> builds;
    std::vector<unsigned char> inputScratch;

    std::vector<Agent> agents;
    std::vector<int> freeAgents;
    std::vector<Obstacle> obstacles;
    std::vector<int> freeObstacles;

    std::deque<Request> queue;
    bool inflight = false;
    Request current;
    std::vector<dtPolyRef> pathBuf;

    NavStats stats;
    int polygons = 0, tileCount = 0;
    float maxClimb = 0.f;  // the largest climb height of any tile, for bounding sample searches
    bool warnedFull = false;

    // Sources and tiles (NavTiles.cpp).
    NavSourceId AddSource(nav::Geometry g);
    bool RemoveSource(NavSourceId id);
    // Marks the tiles a shape touches. Input that reaches past the baked grid needs a full bake.
    void MarkBounds(Vec3 bmin, Vec3 bmax, bool mayGrow);
    void BuildTile(int tx, int tz);
    void CountPolygons();
    bool Bake();
    void SetAvoidanceLevels();
    void Rebuild();
    // Tiles were replaced: their polygon references are dead. Put agents back on live polygons
    // and re-plan every path that ran through a replaced tile.
    void AfterMeshChange();
    bool CorridorValid(const dtCrowdAgent& ag) const;

    // Agents (NavAgents.cpp).
    dtCrowdAgentParams ParamsOf(const NavMeshAgent& c) const;
    int Register(NavMeshAgent& c);
    void Unregister(NavMeshAgent& c);
    Agent* Find(const NavMeshAgent& c);
    bool Place(Agent& a, Vec3 at);
    void Unplace(Agent& a);
    void WriteTransform(Agent& a);
    bool SetDestination(NavMeshAgent& c, Vec3 target);
    bool Warp(NavMeshAgent& c, Vec3 position);
    // Something other than the agent moved the object: follow it onto the mesh.
    void FollowTransform(size_t slot, Agent& a, dtCrowdAgent* ag, Vec3 p);
    float ArriveThreshold(const NavMeshAgent& c) const;
    void PrePass(float dt);
    void PostPass(float dt);

    // Paths (NavPaths.cpp).
    void RequestPath(int slot);
    void ClearPath(Agent& a);
    void AbortInflight();
    void Plan();
    void Install(Agent& a, int n, bool partial);
    // Remaining distance over the crowd's corners; `end` tells whether they reach the path's end.
    float CornerDistance(const dtCrowdAgent& ag, const Agent& a, bool& end) const;

    // The crowd's slots (NavCrowd.cpp).
    /// A crowd of the first size over the current mesh; false when Detour cannot make one.
    bool CreateCrowd();
    /// Doubles the crowd's slots (at most NavSystemConfig::maxAgents); false when it cannot.
    bool GrowCrowd();
    /// Adds a crowd agent, growing the crowd when it is full; the slot, or -1.
    int AddToCrowd(const float* pos, const dtCrowdAgentParams& params);

    // Obstacles (NavObstacles.cpp).
    void AddCircles(Obstacle& o);
    void RemoveCircles(Obstacle& o);
    void AttachObstacle(Obstacle& o);
    void DetachObstacle(Obstacle& o);
    void SyncObstacles();

    // Frame (NavSystem.cpp).
    // The crowd walks every one of its slots each update; with none in use it has nothing to do
    // (it never plans paths of its own).
    bool CrowdInUse() const;
    void Update(float dt);
};

}  // namespace tt
