#include "platform/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavFlags.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavTileBuilder.h"
#include "platform/scene/Engine.h"

namespace tt {

namespace {

NavSystem* gCurrent = nullptr;
// Source generations are unique across systems, so a handle kept from an old system never matches.
uint32_t gSourceGeneration = 0;

using nav_flags::kWalkFlag;
constexpr float kArriveEpsilon = 0.01f;
constexpr float kNudgeDistance = 1.f;  // external moves shorter than this slide along the mesh
constexpr int kInstallRetries = 3;

struct MeshDel {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDel {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDel {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

const float* F(const Vec3& v) {
    return &v.x;
}
Vec3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

void Grow(Vec3& bmin, Vec3& bmax, Vec3 p) {
    bmin = glm::min(bmin, p);
    bmax = glm::max(bmax, p);
}

void FinishBounds(nav::Geometry& g) {
    g.bmin = Vec3(INFINITY);
    g.bmax = Vec3(-INFINITY);
    for (size_t i = 0; i + 2 < g.verts.size(); i += 3) Grow(g.bmin, g.bmax, V(&g.verts[i]));
}

// Appends triangle (a, b, c) facing away from `inside`.
void AddTriOutward(nav::Geometry& g, int a, int b, int c, Vec3 inside) {
    const Vec3 pa = V(&g.verts[static_cast<size_t>(a) * 3]);
    const Vec3 pb = V(&g.verts[static_cast<size_t>(b) * 3]);
    const Vec3 pc = V(&g.verts[static_cast<size_t>(c) * 3]);
    const Vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, (pa + pb + pc) / 3.f - inside) < 0) std::swap(b, c);
    g.tris.insert(g.tris.end(), {a, b, c});
}

nav::Geometry BoxGeometry(Vec3 c, Vec3 h, Quat q, bool walkable) {
    nav::Geometry g;
    g.walkable = walkable;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        const Vec3 w = c + q * local;
        g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
    }
    // Faces as corner quads (bit 0 = x, bit 1 = y, bit 2 = z).
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        AddTriOutward(g, f[0], f[1], f[2], c);
        AddTriOutward(g, f[0], f[2], f[3], c);
    }
    FinishBounds(g);
    return g;
}

struct WorldBox {
    Vec3 center{0};
    Vec3 half{0};
    Quat rotation{1, 0, 0, 0};
};

WorldBox BoxOf(const Transform& tf, Vec3 center, Vec3 size) {
    WorldBox b;
    b.center = tf.TransformPoint(center);
    b.half = glm::abs(size * tf.lossyScale()) * 0.5f;
    b.rotation = tf.rotation();
    return b;
}

// Convex hull (x/z) of the box's corners, as Recast's carve polygon.
nav::Carve CarveOf(const WorldBox& b) {
    std::vector<Vec2> pts;
    float hmin = INFINITY, hmax = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? b.half.x : -b.half.x, (i & 2) ? b.half.y : -b.half.y,
                         (i & 4) ? b.half.z : -b.half.z);
        const Vec3 w = b.center + b.rotation * local;
        pts.emplace_back(w.x, w.z);
        hmin = std::min(hmin, w.y);
        hmax = std::max(hmax, w.y);
    }
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 c) { return a.x < c.x || (a.x == c.x && a.y < c.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 c) { return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x); };
    std::vector<Vec2> hull(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    nav::Carve c;
    c.hmin = hmin;
    c.hmax = hmax;
    c.bmin = Vec3(INFINITY);
    c.bmax = Vec3(-INFINITY);
    for (Vec2 p : hull) {
        c.verts.insert(c.verts.end(), {p.x, 0.f, p.y});
        Grow(c.bmin, c.bmax, Vec3(p.x, hmin, p.y));
        Grow(c.bmin, c.bmax, Vec3(p.x, hmax, p.y));
    }
    return c;
}

bool Overlaps2D(Vec3 amin, Vec3 amax, Vec3 bmin, Vec3 bmax) {
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.z <= bmax.z && amax.z >= bmin.z;
}

int BitsFor(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

struct NavSystem::Impl {
    struct Source {
        nav::Geometry geom;
        uint32_t generation = 0;
        bool live = false;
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
        WorldBox box;
        Vec3 center{0}, size{0};
        uint32_t version = 0;
        nav::Carve carve;
        std::vector<int> circles;  // crowd slots standing in for an avoided box
    };
    struct Request {
        int slot = -1;
        uint32_t serial = 0;
    };

    NavSystem* self = nullptr;
    Engine* engine = nullptr;
    int hookId = 0;
    NavSystemConfig cfg;
    NavMeshBuildSettings settings;
    NavMeshBuildSettings resolved;

    std::unique_ptr<dtNavMesh, MeshDel> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDel> query;      // placement, sampling, corners
    std::unique_ptr<dtNavMeshQuery, QueryDel> pathQuery;  // holds the sliced search across frames
    std::unique_ptr<dtCrowd, CrowdDel> crowd;
    dtQueryFilter filter;

    std::vector<Source> sources = std::vector<Source>(1);  // index 0 is the null handle
    std::vector<uint32_t> freeSources;
    size_t liveSources = 0;

    bool baked = false;
    bool fullBakeNeeded = false;
    Vec3 origin{0};
    float tileWidth = 0.f;
    int tilesX = 0, tilesZ = 0;
    float yMin = 0.f, yMax = 0.f;
    std::vector<char> dirty;
    std::vector<int> dirtyList;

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
    bool warnedFull = false;

    // ---------------------------------------------------------------- sources and tiles

    NavSourceId AddSource(nav::Geometry g) {
        uint32_t index;
        if (!freeSources.empty()) {
            index = freeSources.back();
            freeSources.pop_back();
        } else {
            index = static_cast<uint32_t>(sources.size());
            sources.emplace_back();
        }
        Source& s = sources[index];
        s.geom = std::move(g);
        s.generation = ++gSourceGeneration;
        s.live = true;
        ++liveSources;
        MarkBounds(s.geom.bmin, s.geom.bmax, true);
        return {index, s.generation};
    }

    bool RemoveSource(NavSourceId id) {
        if (!id || id.index >= sources.size()) return false;
        Source& s = sources[id.index];
        if (!s.live || s.generation != id.generation) return false;
        MarkBounds(s.geom.bmin, s.geom.bmax, false);
        s.live = false;
        s.geom = {};
        freeSources.push_back(id.index);
        --liveSources;
        return true;
    }

    // Marks the tiles a shape touches. Input that reaches past the baked grid needs a full bake.
    void MarkBounds(Vec3 bmin, Vec3 bmax, bool mayGrow) {
        if (!baked || fullBakeNeeded) {
            if (baked || liveSources > 0) fullBakeNeeded = true;
            return;
        }
        if (mayGrow) {
            const Vec3 gmax = origin + Vec3(tileWidth * static_cast<float>(tilesX), 0,
                                            tileWidth * static_cast<float>(tilesZ));
            if (bmin.x < origin.x || bmin.z < origin.z || bmax.x > gmax.x || bmax.z > gmax.z ||
                bmin.y < yMin || bmax.y > yMax) {
                fullBakeNeeded = true;
                return;
            }
        }
        const float border = nav::BorderWidth(resolved);
        const int x0 = std::max(0, static_cast<int>(std::floor((bmin.x - border - origin.x) / tileWidth)));
        const int z0 = std::max(0, static_cast<int>(std::floor((bmin.z - border - origin.z) / tileWidth)));
        const int x1 =
            std::min(tilesX - 1, static_cast<int>(std::floor((bmax.x + border - origin.x) / tileWidth)));
        const int z1 =
            std::min(tilesZ - 1, static_cast<int>(std::floor((bmax.z + border - origin.z) / tileWidth)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const int i = z * tilesX + x;
                if (!dirty[static_cast<size_t>(i)]) {
                    dirty[static_cast<size_t>(i)] = 1;
                    dirtyList.push_back(i);
                }
            }
    }

    void BuildTile(int tx, int tz) {
        const Vec3 tmin =
            origin + Vec3(tileWidth * static_cast<float>(tx), 0, tileWidth * static_cast<float>(tz));
        const Vec3 tmax = tmin + Vec3(tileWidth, 0, tileWidth);
        const float border = nav::BorderWidth(resolved);
        const Vec3 rmin = tmin - Vec3(border, 0, border), rmax = tmax + Vec3(border, 0, border);
        std::vector<const nav::Geometry*> geom;
        for (const Source& s : sources)
            if (s.live && Overlaps2D(s.geom.bmin, s.geom.bmax, rmin, rmax)) geom.push_back(&s.geom);
        std::vector<const nav::Carve*> carves;
        for (const Obstacle& o : obstacles)
            if (o.comp && o.carving && Overlaps2D(o.carve.bmin, o.carve.bmax, rmin, rmax))
                carves.push_back(&o.carve);
        if (dtTileRef old = mesh->getTileRefAt(tx, tz, 0)) mesh->removeTile(old, nullptr, nullptr);
        ++stats.tilesRebuilt;
        if (geom.empty()) return;
        nav::TileData data = nav::BuildTile(resolved, geom, carves, tx, tz, Vec3(tmin.x, yMin, tmin.z),
                                            Vec3(tmax.x, yMax, tmax.z));
        if (!data.data) return;
        if (dtStatusFailed(mesh->addTile(data.data, data.size, DT_TILE_FREE_DATA, 0, nullptr)))
            nav::FreeTileData(data);
    }

    void CountPolygons() {
        polygons = 0;
        tileCount = 0;
        if (!mesh) return;
        const dtNavMesh* m = mesh.get();
        for (int i = 0; i < m->getMaxTiles(); ++i) {
            const dtMeshTile* t = m->getTile(i);
            if (!t || !t->header) continue;
            ++tileCount;
            polygons += t->header->polyCount;
        }
    }

    bool Bake() {
        AbortInflight();
        fullBakeNeeded = false;
        dirtyList.clear();
        // The old crowd goes with the old mesh; every agent is placed again below.
        for (Agent& a : agents) a.crowdIdx = -1;
        for (Obstacle& o : obstacles) o.circles.clear();
        crowd.reset();
        query.reset();
        pathQuery.reset();
        mesh.reset();
        baked = false;
        polygons = tileCount = 0;
        if (liveSources == 0) {
            Log::Info("nav: nothing to bake (no sources)");
            return false;
        }
        resolved = nav::Resolve(settings);
        Vec3 bmin(INFINITY), bmax(-INFINITY);
        for (const Source& s : sources)
            if (s.live) {
                bmin = glm::min(bmin, s.geom.bmin);
                bmax = glm::max(bmax, s.geom.bmax);
            }
        constexpr int kRefBits = static_cast<int>(sizeof(dtPolyRef) * 8);
        constexpr int kSaltBits = kRefBits == 32 ? 10 : 16;
        const int usable = std::min(kRefBits - kSaltBits, kRefBits == 32 ? 22 : 48);
        int tileBits = 0;
        for (;;) {
            tileWidth = static_cast<float>(resolved.tileSize) * resolved.cellSize;
            tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWidth)));
            tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWidth)));
            tileBits = BitsFor(static_cast<unsigned>(tilesX * tilesZ));
            if (usable - tileBits >= 12 || resolved.tileSize >= 1024) break;
            resolved.tileSize *= 2;  // too many tiles for the polygon reference: use bigger ones
        }
        const int polyBits = std::min(usable - tileBits, 20);
        origin = bmin;
        yMin = bmin.y - resolved.cellHeight;
        yMax = bmax.y + resolved.agentHeight;
        dtNavMeshParams params{};
        dtVcopy(params.orig, F(origin));
        params.tileWidth = tileWidth;
        params.tileHeight = tileWidth;
        params.maxTiles = 1 << tileBits;
        params.maxPolys = 1 << polyBits;
        mesh.reset(dtAllocNavMesh());
        if (!mesh || dtStatusFailed(mesh->init(&params))) {
            Log::Error("nav: could not create the nav mesh");
            mesh.reset();
            return false;
        }
        dirty.assign(static_cast<size_t>(tilesX * tilesZ), 0);
        for (int z = 0; z < tilesZ; ++z)
            for (int x = 0; x < tilesX; ++x) BuildTile(x, z);
        query.reset(dtAllocNavMeshQuery());
        pathQuery.reset(dtAllocNavMeshQuery());
        crowd.reset(dtAllocCrowd());
        if (!query || !pathQuery || !crowd || dtStatusFailed(query->init(mesh.get(), 2048)) ||
            dtStatusFailed(pathQuery->init(mesh.get(), cfg.searchNodes)) ||
            !crowd->init(cfg.maxAgents, cfg.maxAgentRadius, mesh.get())) {
            Log::Error("nav: could not create the crowd (lower NavSystemConfig::maxAgents or searchNodes)");
            crowd.reset();
            query.reset();
            pathQuery.reset();
            mesh.reset();
            return false;
        }
        SetAvoidanceLevels();
        baked = true;
        CountPolygons();
        for (size_t i = 0; i < agents.size(); ++i) {
            Agent& a = agents[i];
            if (!a.comp) continue;
            const Vec3 at = a.comp->updatePosition ? a.comp->transform()->position() : a.simPos;
            if (Place(a, at) && a.hasDestination) RequestPath(static_cast<int>(i));
        }
        for (Obstacle& o : obstacles)
            if (o.comp && !o.carving) AddCircles(o);
        return true;
    }

    void SetAvoidanceLevels() {
        // Low .. High; None switches avoidance off in the agent's flags instead.
        static constexpr unsigned char kLevels[4][3] = {{5, 1, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(i);
            p.velBias = 0.5f;
            p.adaptiveDivs = kLevels[i][0];
            p.adaptiveRings = kLevels[i][1];
            p.adaptiveDepth = kLevels[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
    }

    void Rebuild() {
        if (fullBakeNeeded) {
            Bake();
            return;
        }
        if (dirtyList.empty() || !mesh) return;
        AbortInflight();
        for (int i : dirtyList) {
            dirty[static_cast<size_t>(i)] = 0;
            BuildTile(i % tilesX, i / tilesX);
        }
        dirtyList.clear();
        CountPolygons();
        AfterMeshChange();
    }

    // Tiles were replaced: their polygon references are dead. Put agents back on live polygons
    // and re-plan every path that ran through a replaced tile.
    void AfterMeshChange() {
        for (size_t i = 0; i < agents.size(); ++i) {
            Agent& a = agents[i];
            if (!a.comp) continue;
            if (a.crowdIdx < 0) {
                const Vec3 at = a.comp->updatePosition ? a.comp->transform()->position() : a.simPos;
                if (Place(a, at) && a.hasDestination) RequestPath(static_cast<int>(i));
                continue;
            }
            dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
            if (!mesh->isValidPolyRef(ag->corridor.getFirstPoly())) {
                dtPolyRef ref = 0;
                float nearest[3];
                query->findNearestPoly(ag->npos, F(cfg.placementExtents), &filter, &ref, nearest);
                if (!ref) {
                    Unplace(a);
                    continue;
                }
                ag->corridor.reset(ref, nearest);
                dtVcopy(ag->npos, nearest);
                ag->boundary.reset();
                ag->state = DT_CROWDAGENT_STATE_WALKING;
                if (a.hasDestination) {
                    RequestPath(static_cast<int>(i));
                    continue;
                }
            }
            // A partial path may reach its destination now (a carved obstacle went away).
            if (a.hasPath && (a.partial || !CorridorValid(*ag))) RequestPath(static_cast<int>(i));
        }
        for (Obstacle& o : obstacles)
            if (o.comp && !o.carving) {
                RemoveCircles(o);
                AddCircles(o);
            }
    }

    bool CorridorValid(const dtCrowdAgent& ag) const {
        const dtPolyRef* path = ag.corridor.getPath();
        for (int i = 0; i < ag.corridor.getPathCount(); ++i)
            if (!mesh->isValidPolyRef(path[i])) return false;
        return mesh->isValidPolyRef(ag.targetRef);
    }

    // ---------------------------------------------------------------- agents

    dtCrowdAgentParams ParamsOf(const NavMeshAgent& c) const {
        dtCrowdAgentParams p{};
        p.radius = std::clamp(c.radius, 0.01f, cfg.maxAgentRadius);
        p.height = std::max(c.height, 0.01f);
        p.maxAcceleration = std::max(c.acceleration, 0.f);
        p.maxSpeed = 0.f;  // set every frame from the path state
        const bool avoid = c.obstacleAvoidanceType != ObstacleAvoidanceType::None;
        // A range of (almost) zero: no neighbours, so it is neither steered nor pushed by others.
        p.collisionQueryRange = avoid ? p.radius * 12.f : 1e-3f;
        p.pathOptimizationRange = p.radius * 30.f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType =
            static_cast<unsigned char>(std::max(0, static_cast<int>(c.obstacleAvoidanceType) - 1));
        p.separationWeight = 0.f;
        return p;
    }

    int Register(NavMeshAgent& c) {
        int slot;
        if (!freeAgents.empty()) {
            slot = freeAgents.back();
            freeAgents.pop_back();
        } else {
            slot = static_cast<int>(agents.size());
            agents.emplace_back();
        }
        const uint32_t serial = agents[static_cast<size_t>(slot)].serial + 1;
        agents[static_cast<size_t>(slot)] = Agent{};
        Agent& a = agents[static_cast<size_t>(slot)];
        a.serial = serial;
        a.comp = &c;
        a.simPos = c.transform()->position();
        a.hadUpdatePosition = c.updatePosition;
        c.slot_->index = slot;
        if (baked) Place(a, a.simPos);
        return slot;
    }

    void Unregister(NavMeshAgent& c) {
        const int slot = c.slot_->index;
        if (slot < 0 || static_cast<size_t>(slot) >= agents.size() ||
            agents[static_cast<size_t>(slot)].comp != &c)
            return;
        Agent& a = agents[static_cast<size_t>(slot)];
        Unplace(a);
        a.comp = nullptr;
        ++a.serial;
        freeAgents.push_back(slot);
        c.slot_->index = -1;
    }

    Agent* Find(const NavMeshAgent& c) {
        const int slot = c.slot_->index;
        if (slot < 0 || static_cast<size_t>(slot) >= agents.size()) return nullptr;
        Agent& a = agents[static_cast<size_t>(slot)];
        return a.comp == &c ? &a : nullptr;
    }

    bool Place(Agent& a, Vec3 at) {
        if (!crowd) return false;
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(F(at), F(cfg.placementExtents), &filter, &ref, nearest);
        if (!ref) return false;
        const dtCrowdAgentParams p = ParamsOf(*a.comp);
        const int idx = crowd->addAgent(nearest, &p);
        if (idx < 0) {
            if (!warnedFull)
                Log::Error("nav: the crowd is full (" + std::to_string(cfg.maxAgents) +
                           " slots); raise NavSystemConfig::maxAgents");
            warnedFull = true;
            return false;
        }
        a.crowdIdx = idx;
        a.simPos = V(nearest);
        a.hasPath = a.pending = a.arrived = false;
        WriteTransform(a);
        return true;
    }

    void Unplace(Agent& a) {
        if (a.crowdIdx >= 0 && crowd) crowd->removeAgent(a.crowdIdx);
        a.crowdIdx = -1;
        a.hasPath = a.pending = a.arrived = false;
        ++a.serial;
    }

    void WriteTransform(Agent& a) {
        if (!a.comp->updatePosition) return;
        Transform* tf = a.comp->transform();
        tf->SetPosition(a.simPos);
        a.written = tf->position();
        a.writtenVersion = tf->version();
    }

    void RequestPath(int slot) {
        Agent& a = agents[static_cast<size_t>(slot)];
        ++a.serial;
        a.pending = true;
        a.hasPath = a.arrived = false;
        a.retries = 0;
        if (a.crowdIdx >= 0) crowd->resetMoveTarget(a.crowdIdx);  // the crowd must not plan on its own
        queue.push_back({slot, a.serial});
    }

    void ClearPath(Agent& a) {
        ++a.serial;
        a.pending = a.hasPath = a.arrived = a.partial = false;
        a.remaining = 0.f;
        if (a.crowdIdx >= 0) crowd->resetMoveTarget(a.crowdIdx);
    }

    bool SetDestination(NavMeshAgent& c, Vec3 target) {
        Rebuild();
        Agent* a = Find(c);
        if (a && a->crowdIdx < 0 && baked) Place(*a, c.transform()->position());
        if (!a || a->crowdIdx < 0) {
            Log::Info("NavMeshAgent.SetDestination: " + c.gameObject()->name + " is not on the nav mesh");
            return false;
        }
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(F(target), F(cfg.destinationExtents), &filter, &ref, nearest);
        if (!ref) return false;
        a->hasDestination = true;
        a->destination = target;
        RequestPath(static_cast<int>(a - agents.data()));
        return true;
    }

    bool Warp(NavMeshAgent& c, Vec3 position) {
        Rebuild();
        Agent* a = Find(c);
        if (!a || !crowd) return false;
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(F(position), F(cfg.placementExtents), &filter, &ref, nearest);
        if (!ref) return false;
        a->hasDestination = false;
        if (a->crowdIdx < 0) return Place(*a, position);
        ClearPath(*a);
        dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIdx);
        ag->corridor.reset(ref, nearest);
        ag->boundary.reset();
        dtVcopy(ag->npos, nearest);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        ag->ncorners = 0;
        ag->state = DT_CROWDAGENT_STATE_WALKING;
        a->simPos = V(nearest);
        WriteTransform(*a);
        return true;
    }

    // Something other than the agent moved the object: follow it onto the mesh.
    void FollowTransform(size_t slot, Agent& a, dtCrowdAgent* ag, Vec3 p) {
        if (glm::distance(p, V(ag->npos)) < kNudgeDistance) {
            ag->corridor.movePosition(F(p), query.get(), &filter);
            dtVcopy(ag->npos, ag->corridor.getPos());
        } else {
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(F(p), F(cfg.placementExtents), &filter, &ref, nearest);
            if (!ref) {
                Unplace(a);
                return;
            }
            ag->corridor.reset(ref, nearest);
            ag->boundary.reset();
            dtVcopy(ag->npos, nearest);
            dtVset(ag->vel, 0, 0, 0);
            if (a.hasDestination) RequestPath(static_cast<int>(slot));
        }
        a.simPos = V(ag->npos);
    }

    float ArriveThreshold(const NavMeshAgent& c) const {
        return std::max(c.stoppingDistance, kArriveEpsilon);
    }

    void PrePass(float dt) {
        for (size_t i = 0; i < agents.size(); ++i) {
            Agent& a = agents[i];
            if (!a.comp) continue;
            NavMeshAgent& c = *a.comp;
            Transform* tf = c.transform();
            if (a.crowdIdx < 0) {
                // Off the mesh: retry when the object is moved there.
                if (c.updatePosition && crowd && tf->version() != a.writtenVersion) {
                    a.writtenVersion = tf->version();
                    if (Place(a, tf->position()) && a.hasDestination) RequestPath(static_cast<int>(i));
                }
                continue;
            }
            dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
            const dtCrowdAgentParams p = ParamsOf(c);
            ag->params.radius = p.radius;
            ag->params.height = p.height;
            ag->params.maxAcceleration = p.maxAcceleration;
            ag->params.collisionQueryRange = p.collisionQueryRange;
            ag->params.pathOptimizationRange = p.pathOptimizationRange;
            ag->params.updateFlags = p.updateFlags;
            ag->params.obstacleAvoidanceType = p.obstacleAvoidanceType;
            if (c.updatePosition) {
                const bool switchedOn = !a.hadUpdatePosition;
                if (switchedOn || tf->version() != a.writtenVersion) {
                    const Vec3 now = tf->position();
                    if (switchedOn || glm::distance(now, a.written) > 1e-4f) FollowTransform(i, a, ag, now);
                    if (a.crowdIdx < 0) {
                        a.hadUpdatePosition = c.updatePosition;
                        continue;
                    }
                }
            }
            a.hadUpdatePosition = c.updatePosition;
            float speed = 0.f;
            if (a.hasPath && !a.arrived && !c.isStopped) {
                speed = std::max(c.speed, 0.f);
                if (c.autoBraking && a.endInCorners) {
                    // Aim just inside the stopping distance, a frame early and braking below the
                    // acceleration limit, so the agent crosses it nearly at rest.
                    const float step = glm::length(V(ag->vel)) * dt;
                    const float left = a.remaining - ArriveThreshold(c) * 0.9f - step;
                    const float brake = 0.75f * std::max(c.acceleration, 0.f);
                    speed = std::min(speed, std::sqrt(2.f * brake * std::max(left, 0.f)));
                }
            }
            ag->params.maxSpeed = speed;
        }
    }

    void AbortInflight() {
        if (!inflight) return;
        inflight = false;
        queue.push_front(current);
    }

    void Plan() {
        if (!pathQuery) return;
        int budget = NavMesh::pathfindingIterationsPerFrame();
        pathBuf.resize(static_cast<size_t>(std::max(cfg.maxPathPolygons, 1)));
        while (budget > 0) {
            if (inflight) {
                const Agent& a = agents[static_cast<size_t>(current.slot)];
                if (!a.comp || a.serial != current.serial || a.crowdIdx < 0) inflight = false;
            }
            if (!inflight) {
                if (queue.empty()) break;
                current = queue.front();
                queue.pop_front();
                Agent& a = agents[static_cast<size_t>(current.slot)];
                if (!a.comp || a.serial != current.serial) continue;
                if (a.crowdIdx < 0) {
                    a.pending = false;
                    continue;
                }
                const dtCrowdAgent* ag = crowd->getAgent(a.crowdIdx);
                dtPolyRef endRef = 0;
                float endPos[3];
                query->findNearestPoly(F(a.destination), F(cfg.destinationExtents), &filter, &endRef, endPos);
                if (!endRef || dtStatusFailed(pathQuery->initSlicedFindPath(
                                   ag->corridor.getFirstPoly(), endRef, ag->npos, endPos, &filter))) {
                    a.pending = false;
                    --budget;
                    continue;
                }
                a.endPos = V(endPos);
                inflight = true;
            }
            int done = 0;
            const dtStatus st = pathQuery->updateSlicedFindPath(budget, &done);
            budget -= std::max(done, 1);
            stats.pathIterations += done;
            if (dtStatusInProgress(st)) break;
            inflight = false;
            int n = 0;
            const dtStatus fin = pathQuery->finalizeSlicedFindPath(pathBuf.data(), &n, cfg.maxPathPolygons);
            Agent& a = agents[static_cast<size_t>(current.slot)];
            if (dtStatusFailed(fin) || n == 0) {
                a.pending = false;
                continue;
            }
            Install(a, n, (fin & DT_PARTIAL_RESULT) != 0);
        }
        stats.pendingPaths = static_cast<int>(queue.size()) + (inflight ? 1 : 0);
    }

    void Install(Agent& a, int n, bool partial) {
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
        const dtPolyRef cur = ag->corridor.getFirstPoly();
        int k = 0;
        while (k < n && pathBuf[static_cast<size_t>(k)] != cur) ++k;
        if (k == n) {
            // The agent was pushed onto a polygon off the new path while it waited: search again.
            if (++a.retries <= kInstallRetries) {
                queue.push_front(current);
            } else {
                a.pending = false;
            }
            return;
        }
        const dtPolyRef last = pathBuf[static_cast<size_t>(n - 1)];
        Vec3 end = a.endPos;
        if (partial) {
            float closest[3];
            if (dtStatusSucceed(query->closestPointOnPoly(last, F(a.endPos), closest, nullptr)))
                end = V(closest);
        }
        ag->corridor.setCorridor(F(end), pathBuf.data() + k, n - k);
        ag->boundary.reset();
        ag->targetRef = last;  // also keeps the crowd from re-planning a partial path by itself
        dtVcopy(ag->targetPos, F(end));
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0;
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->partial = partial;
        ag->ncorners = 0;
        a.pending = false;
        a.hasPath = true;
        a.partial = partial;
        a.endPos = end;
        a.arrived = false;
        a.endInCorners = false;
        a.remaining = glm::distance(V(ag->npos), end);
    }

    // Remaining distance over the crowd's corners; `end` tells whether they reach the path's end.
    float CornerDistance(const dtCrowdAgent& ag, const Agent& a, bool& end) const {
        if (ag.ncorners == 0) {
            end = true;
            return glm::distance(V(ag.npos), a.endPos);
        }
        float d = 0.f;
        Vec3 prev = V(ag.npos);
        for (int i = 0; i < ag.ncorners; ++i) {
            const Vec3 c = V(&ag.cornerVerts[i * 3]);
            d += glm::distance(prev, c);
            prev = c;
        }
        end = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
        return d;
    }

    void PostPass(float dt) {
        for (Agent& a : agents) {
            if (!a.comp || a.crowdIdx < 0) continue;
            NavMeshAgent& c = *a.comp;
            const dtCrowdAgent* ag = crowd->getAgent(a.crowdIdx);
            a.simPos = V(ag->npos);
            if (c.updatePosition) {
                Transform* tf = c.transform();
                if (glm::distance(tf->position(), a.simPos) > 1e-6f) tf->SetPosition(a.simPos);
                const Vec3 v(ag->vel[0], 0, ag->vel[2]);
                if (c.updateRotation && glm::dot(v, v) > 1e-4f) {
                    const Quat want = math::LookRotation(glm::normalize(v));
                    tf->SetRotation(math::RotateTowards(tf->rotation(), want, c.angularSpeed * dt));
                }
                a.written = tf->position();
                a.writtenVersion = tf->version();
            }
            if (a.hasPath && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                bool end = false;
                a.remaining = CornerDistance(*ag, a, end);
                a.endInCorners = end;
                const float thr = ArriveThreshold(c);
                if (end && a.remaining <= thr)
                    a.arrived = true;
                else if (a.arrived && (!end || a.remaining > thr + std::max(c.radius, 0.1f)))
                    a.arrived = false;  // pushed away: walk back
            }
        }
    }

    // ---------------------------------------------------------------- obstacles

    void AddCircles(Obstacle& o) {
        if (!crowd) return;
        const WorldBox& b = o.box;
        Vec3 ax = b.rotation * Vec3(b.half.x, 0, 0);
        Vec3 az = b.rotation * Vec3(0, 0, b.half.z);
        ax.y = az.y = 0;
        Vec3 longAxis = glm::length(ax) >= glm::length(az) ? ax : az;
        const float shortLen = std::max(std::min(glm::length(ax), glm::length(az)), 0.01f);
        const float longLen = glm::length(longAxis);
        const int n = std::clamp(static_cast<int>(std::ceil(longLen / shortLen)), 1, 8);
        const Vec3 dir = longLen > 0 ? longAxis / longLen : Vec3(1, 0, 0);
        const float seg = longLen / static_cast<float>(n);
        dtCrowdAgentParams p{};
        p.radius = std::min(std::sqrt(shortLen * shortLen + seg * seg), cfg.maxAgentRadius);
        p.height = std::max(b.half.y * 2.f, 0.1f);
        p.collisionQueryRange = 1e-3f;
        for (int i = 0; i < n; ++i) {
            const Vec3 at = b.center + dir * (-longLen + seg * (2.f * static_cast<float>(i) + 1.f)) -
                            Vec3(0, b.half.y, 0);
            const int idx = crowd->addAgent(F(at), &p);
            if (idx >= 0) o.circles.push_back(idx);
        }
    }

    void RemoveCircles(Obstacle& o) {
        if (crowd)
            for (int idx : o.circles) crowd->removeAgent(idx);
        o.circles.clear();
    }

    void AttachObstacle(Obstacle& o) {
        NavMeshObstacle& c = *o.comp;
        Transform* tf = c.transform();
        o.box = BoxOf(*tf, c.center, c.size);
        o.center = c.center;
        o.size = c.size;
        o.carving = c.carving;
        o.version = tf->version();
        if (o.carving) {
            o.carve = CarveOf(o.box);
            MarkBounds(o.carve.bmin, o.carve.bmax, false);
        } else {
            AddCircles(o);
        }
    }

    void DetachObstacle(Obstacle& o) {
        if (o.carving)
            MarkBounds(o.carve.bmin, o.carve.bmax, false);
        else
            RemoveCircles(o);
    }

    void SyncObstacles() {
        for (Obstacle& o : obstacles) {
            if (!o.comp) continue;
            NavMeshObstacle& c = *o.comp;
            Transform* tf = c.transform();
            const bool fieldsChanged = c.carving != o.carving || c.center != o.center || c.size != o.size;
            if (!fieldsChanged && tf->version() == o.version) continue;
            const WorldBox now = BoxOf(*tf, c.center, c.size);
            const bool moved = glm::distance(now.center, o.box.center) >= c.moveThreshold ||
                               math::Angle(now.rotation, o.box.rotation) >= 1.f;
            if (!fieldsChanged && !moved) continue;
            DetachObstacle(o);
            AttachObstacle(o);
        }
    }

    // ---------------------------------------------------------------- frame

    // The crowd walks every one of its slots each update; with none in use it has nothing to do
    // (it never plans paths of its own).
    bool CrowdInUse() const {
        for (const Agent& a : agents)
            if (a.crowdIdx >= 0) return true;
        for (const Obstacle& o : obstacles)
            if (!o.circles.empty()) return true;
        return false;
    }

    void Update(float dt) {
        const auto t0 = std::chrono::steady_clock::now();
        stats.pathIterations = 0;
        stats.tilesRebuilt = 0;
        SyncObstacles();
        Rebuild();
        if (crowd) {
            PrePass(dt);
            Plan();
            if (dt > 0.f && CrowdInUse()) crowd->update(dt, nullptr);
            PostPass(dt);
        }
        stats.tiles = tileCount;
        stats.polygons = polygons;
        stats.agents = stats.offMeshAgents = 0;
        for (const Agent& a : agents)
            if (a.comp) ++(a.crowdIdx >= 0 ? stats.agents : stats.offMeshAgents);
        stats.obstacles = 0;
        for (const Obstacle& o : obstacles)
            if (o.comp) ++stats.obstacles;
        stats.pendingPaths = static_cast<int>(queue.size()) + (inflight ? 1 : 0);
        stats.updateMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

// ==================================================================== NavSystem

NavSystem::NavSystem(Engine& engine, const NavSystemConfig& config) : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->engine = &engine;
    impl_->cfg = config;
    impl_->cfg.maxAgents = std::clamp(config.maxAgents, 1, 65535);
    impl_->cfg.maxAgentRadius = std::max(config.maxAgentRadius, 0.05f);
    impl_->cfg.maxPathPolygons = std::max(config.maxPathPolygons, 1);
    impl_->cfg.searchNodes = std::clamp(config.searchNodes, 64, 65535);
    impl_->filter.setIncludeFlags(kWalkFlag);
    impl_->filter.setExcludeFlags(0);
}

std::unique_ptr<NavSystem> NavSystem::Install(Engine& engine, const NavSystemConfig& config) {
    TT_ASSERT(gCurrent == nullptr, "only one NavSystem may exist at a time");
    std::unique_ptr<NavSystem> sys(new NavSystem(engine, config));
    gCurrent = sys.get();
    NavSystem* s = sys.get();
    sys->impl_->hookId = engine.AddHook(FramePhase::AfterUpdate, [s] { s->Update(Time::deltaTime); });
    for (auto& go : engine.objects()) {
        if (!go || !go->activeInHierarchy() || go->isDestroyed()) continue;
        for (auto& comp : go->components()) {
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* src = dynamic_cast<NavMeshSource*>(comp.get())) src->OnEnable();
            if (auto* obs = dynamic_cast<NavMeshObstacle*>(comp.get())) s->ObstacleEnabled(*obs);
            if (auto* ag = dynamic_cast<NavMeshAgent*>(comp.get())) s->AgentEnabled(*ag);
        }
    }
    return sys;
}

NavSystem* NavSystem::Current() {
    return gCurrent;
}

NavSystem::~NavSystem() {
    if (Engine::Exists() && &Engine::Get() == impl_->engine) impl_->engine->RemoveHook(impl_->hookId);
    for (auto& a : impl_->agents)
        if (a.comp) a.comp->slot_->index = -1;
    for (auto& o : impl_->obstacles)
        if (o.comp) o.comp->slot_->index = -1;
    if (gCurrent == this) gCurrent = nullptr;
}

const NavSystemConfig& NavSystem::config() const {
    return impl_->cfg;
}

void NavSystem::SetBuildSettings(const NavMeshBuildSettings& settings) {
    impl_->settings = settings;
    if (impl_->baked || impl_->liveSources > 0) impl_->fullBakeNeeded = true;
}

const NavMeshBuildSettings& NavSystem::buildSettings() const {
    return impl_->settings;
}

NavSourceId NavSystem::AddBox(Vec3 center, Vec3 halfExtents, Quat rotation, bool walkable) {
    return impl_->AddSource(BoxGeometry(center, glm::abs(halfExtents), rotation, walkable));
}

NavSourceId NavSystem::AddPolygon(const std::vector<Vec3>& polygon, bool walkable) {
    if (polygon.size() < 3) {
        Log::Error("nav: a floor polygon needs at least 3 points");
        return {};
    }
    nav::Geometry g;
    g.walkable = walkable;
    for (Vec3 p : polygon) g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
    Vec3 n(0);
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        n += glm::cross(polygon[i] - polygon[0], polygon[i + 1] - polygon[0]);
    const bool up = n.y >= 0;
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        if (up)
            g.tris.insert(g.tris.end(), {0, i, i + 1});
        else
            g.tris.insert(g.tris.end(), {0, i + 1, i});
    }
    FinishBounds(g);
    return impl_->AddSource(std::move(g));
}

bool NavSystem::RemoveSource(NavSourceId id) {
    return impl_->RemoveSource(id);
}

bool NavSystem::Bake() {
    return impl_->Bake();
}

void NavSystem::Rebuild() {
    impl_->Rebuild();
}

bool NavSystem::isBaked() const {
    return impl_->baked;
}

std::optional<NavMeshHit> NavSystem::SamplePosition(Vec3 point, float maxDistance) {
    impl_->Rebuild();
    if (!impl_->query || !(maxDistance >= 0.f)) return std::nullopt;
    const Vec3 ext(maxDistance);
    dtPolyRef ref = 0;
    float nearest[3];
    impl_->query->findNearestPoly(F(point), F(ext), &impl_->filter, &ref, nearest);
    if (!ref) return std::nullopt;
    const float d = glm::distance(point, V(nearest));
    if (d > maxDistance) return std::nullopt;
    return NavMeshHit{V(nearest), d};
}

void NavSystem::Update(float dt) {
    impl_->Update(dt);
}

const NavStats& NavSystem::stats() const {
    return impl_->stats;
}

std::string NavSystem::StatsLine() const {
    const NavStats& s = impl_->stats;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "nav: %d tiles, %d polygons, %d agents (%d off mesh), %d obstacles, %d paths pending, "
                  "%d iterations, update %.3f ms",
                  s.tiles, s.polygons, s.agents, s.offMeshAgents, s.obstacles, s.pendingPaths,
                  s.pathIterations, s.updateMs);
    return buf;
}

void NavSystem::DebugDraw(NavDebugDraw& draw, bool mesh, bool paths) const {
    const Impl& im = *impl_;
    if (mesh && im.mesh) {
        const dtNavMesh* m = im.mesh.get();
        const Color fill(0.f, 0.55f, 0.9f, 0.35f), edge(0.f, 0.3f, 0.6f, 0.9f);
        for (int ti = 0; ti < m->getMaxTiles(); ++ti) {
            const dtMeshTile* t = m->getTile(ti);
            if (!t || !t->header) continue;
            for (int pi = 0; pi < t->header->polyCount; ++pi) {
                const dtPoly& p = t->polys[pi];
                if (p.getType() != DT_POLYTYPE_GROUND) continue;
                const dtPolyDetail& pd = t->detailMeshes[pi];
                auto vert = [&](unsigned char k) {
                    return k < p.vertCount ? V(&t->verts[p.verts[k] * 3])
                                           : V(&t->detailVerts[(pd.vertBase + k - p.vertCount) * 3]);
                };
                for (int j = 0; j < pd.triCount; ++j) {
                    const unsigned char* tri = &t->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
                    draw.DrawTriangle(vert(tri[0]), vert(tri[1]), vert(tri[2]), fill);
                }
                for (int k = 0; k < p.vertCount; ++k)
                    draw.DrawLine(V(&t->verts[p.verts[k] * 3]),
                                  V(&t->verts[p.verts[(k + 1) % p.vertCount] * 3]), edge);
            }
        }
    }
    if (paths && im.crowd) {
        const Color path(1.f, 0.8f, 0.1f, 1.f);
        for (const Impl::Agent& a : im.agents) {
            if (!a.comp || a.crowdIdx < 0 || !a.hasPath) continue;
            const dtCrowdAgent* ag = im.crowd->getAgent(a.crowdIdx);
            Vec3 prev = V(ag->npos);
            for (int i = 0; i < ag->ncorners; ++i) {
                const Vec3 c = V(&ag->cornerVerts[i * 3]);
                draw.DrawLine(prev, c, path);
                prev = c;
            }
            if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                draw.DrawLine(prev, a.endPos, Color(1.f, 0.8f, 0.1f, 0.4f));
        }
    }
}

// ---------------------------------------------------------------- component plumbing

void NavSystem::AgentEnabled(NavMeshAgent& a) {
    if (!impl_->Find(a)) impl_->Register(a);
}

void NavSystem::AgentDisabled(NavMeshAgent& a) {
    impl_->Unregister(a);
}

bool NavSystem::AgentSetDestination(NavMeshAgent& a, Vec3 target) {
    return impl_->SetDestination(a, target);
}

bool NavSystem::AgentWarp(NavMeshAgent& a, Vec3 position) {
    return impl_->Warp(a, position);
}

void NavSystem::AgentResetPath(NavMeshAgent& a) {
    if (Impl::Agent* r = impl_->Find(a)) {
        r->hasDestination = false;
        impl_->ClearPath(*r);
    }
}

NavSystem::AgentState NavSystem::AgentQuery(const NavMeshAgent& a) const {
    AgentState s;
    Impl::Agent* r = impl_->Find(a);
    if (!r) return s;
    s.pending = r->pending;
    s.hasPath = r->hasPath;
    s.partial = r->partial;
    s.hasDestination = r->hasDestination;
    s.destination = r->destination;
    s.position = r->simPos;
    if (r->crowdIdx >= 0) {
        const dtCrowdAgent* ag = impl_->crowd->getAgent(r->crowdIdx);
        s.onMesh = ag->state == DT_CROWDAGENT_STATE_WALKING &&
                   impl_->mesh->isValidPolyRef(ag->corridor.getFirstPoly());
        s.velocity = V(ag->vel);
        s.position = V(ag->npos);
    }
    return s;
}

float NavSystem::AgentRemaining(const NavMeshAgent& a) const {
    Impl::Agent* r = impl_->Find(a);
    if (!r) return 0.f;
    if (r->pending) return NavMeshAgent::kInfinity;
    if (!r->hasPath || r->crowdIdx < 0) return 0.f;
    if (r->endInCorners) return r->remaining;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(r->crowdIdx);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return r->remaining;
    constexpr int kMax = 64;
    std::array<float, kMax * 3> verts;
    std::array<unsigned char, kMax> flags;
    std::array<dtPolyRef, kMax> polys;
    const int n = ag->corridor.findCorners(verts.data(), flags.data(), polys.data(), kMax, impl_->query.get(),
                                           &impl_->filter);
    float d = 0.f;
    Vec3 prev = V(ag->npos);
    for (int i = 0; i < n; ++i) {
        const Vec3 c = V(&verts[static_cast<size_t>(i) * 3]);
        d += glm::distance(prev, c);
        prev = c;
    }
    if (n == 0 || !(flags[static_cast<size_t>(n - 1)] & DT_STRAIGHTPATH_END))
        d += glm::distance(prev, r->endPos);
    return d;
}

void NavSystem::ObstacleEnabled(NavMeshObstacle& o) {
    Impl& im = *impl_;
    if (o.slot_->index >= 0 && static_cast<size_t>(o.slot_->index) < im.obstacles.size() &&
        im.obstacles[static_cast<size_t>(o.slot_->index)].comp == &o)
        return;
    int slot;
    if (!im.freeObstacles.empty()) {
        slot = im.freeObstacles.back();
        im.freeObstacles.pop_back();
    } else {
        slot = static_cast<int>(im.obstacles.size());
        im.obstacles.emplace_back();
    }
    Impl::Obstacle& rec = im.obstacles[static_cast<size_t>(slot)];
    rec = Impl::Obstacle{};
    rec.comp = &o;
    o.slot_->index = slot;
    im.AttachObstacle(rec);
}

void NavSystem::ObstacleDisabled(NavMeshObstacle& o) {
    Impl& im = *impl_;
    const int slot = o.slot_->index;
    if (slot < 0 || static_cast<size_t>(slot) >= im.obstacles.size() ||
        im.obstacles[static_cast<size_t>(slot)].comp != &o)
        return;
    Impl::Obstacle& rec = im.obstacles[static_cast<size_t>(slot)];
    im.DetachObstacle(rec);
    rec = Impl::Obstacle{};
    im.freeObstacles.push_back(slot);
    o.slot_->index = -1;
}

}  // namespace tt
