#include "platform/nav/NavSystemImpl.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/Log.h"

namespace tt {

using namespace nav_detail;

namespace {

// Source generations are unique across systems, so a handle kept from an old system never matches:
// a new source's slot takes the next one in place of its own count.
uint32_t gSourceGeneration = 0;

bool Overlaps2D(Vec3 amin, Vec3 amax, Vec3 bmin, Vec3 bmax) {
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.z <= bmax.z && amax.z >= bmin.z;
}

int BitsFor(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

NavSourceId NavSystem::Impl::AddSource(nav::Geometry g) {
    const uint32_t index = sources.Acquire();
    Source& s = sources[index];
    s.geom = std::move(g);
    s.generation = ++gSourceGeneration;
    MarkBounds(s.geom.bmin, s.geom.bmax, true);
    return {index, s.generation};
}

bool NavSystem::Impl::RemoveSource(NavSourceId id) {
    Source* s = sources.Find(id.index, id.generation);
    if (!s) return false;
    MarkBounds(s->geom.bmin, s->geom.bmax, false);
    s->geom = {};
    sources.Release(id.index);
    // Tiles read their shapes in slot order. With none left (a level unloaded), the next shapes
    // take slots from the first on, as in a new system, so a level loaded again reads the same
    // input as the first time and reuses its tile builds. Generations are unique, so no old
    // handle resolves.
    if (sources.live() == 0) {
        std::destroy_at(&sources);
        std::construct_at(&sources);
    }
    return true;
}

// Marks the tiles a shape touches. Input that reaches past the baked grid needs a full bake.
void NavSystem::Impl::MarkBounds(Vec3 bmin, Vec3 bmax, bool mayGrow) {
    if (!baked || fullBakeNeeded) {
        if (baked || sources.live() > 0) fullBakeNeeded = true;
        return;
    }
    if (mayGrow) {
        const Vec3 gmax =
            origin + Vec3(tileWidth * static_cast<float>(tilesX), 0, tileWidth * static_cast<float>(tilesZ));
        if (bmin.x < origin.x || bmin.z < origin.z || bmax.x > gmax.x || bmax.z > gmax.z || bmin.y < yMin ||
            bmax.y > yMax) {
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

void NavSystem::Impl::BuildTile(int tx, int tz) {
    const Vec3 tmin =
        origin + Vec3(tileWidth * static_cast<float>(tx), 0, tileWidth * static_cast<float>(tz));
    const Vec3 tmax = tmin + Vec3(tileWidth, 0, tileWidth);
    const float border = nav::BorderWidth(resolved);
    const Vec3 rmin = tmin - Vec3(border, 0, border), rmax = tmax + Vec3(border, 0, border);
    std::vector<const nav::Geometry*> geom;
    for (size_t i = 1; i < sources.size(); ++i)
        if (const Source& s = sources[i]; s.inUse && Overlaps2D(s.geom.bmin, s.geom.bmax, rmin, rmax))
            geom.push_back(&s.geom);
    std::vector<const nav::Carve*> carves;
    for (const Obstacle& o : obstacles)
        if (o.comp && o.carving && Overlaps2D(o.carve.bmin, o.carve.bmax, rmin, rmax))
            carves.push_back(&o.carve);
    if (dtTileRef old = mesh->getTileRefAt(tx, tz, 0)) mesh->removeTile(old, nullptr, nullptr);
    ++stats.tilesRebuilt;
    TileBuild& last = builds[static_cast<size_t>(tz * tilesX + tx)];
    if (geom.empty()) {
        last = {};
        return;
    }
    const Vec3 bmin(tmin.x, yMin, tmin.z), bmax(tmax.x, yMax, tmax.z);
    nav::BuildInput(inputScratch, resolved, geom, carves, tx, tz, bmin, bmax);
    nav::TileData data;
    if (last.valid && last.input == inputScratch) {
        ++stats.tilesReused;
        if (last.data.empty()) return;
        // The mesh links tiles by writing into their data, so it gets its own copy.
        data.size = static_cast<int>(last.data.size());
        data.data = static_cast<unsigned char*>(dtAlloc(last.data.size(), DT_ALLOC_PERM));
        if (!data.data) return;
        std::memcpy(data.data, last.data.data(), last.data.size());
    } else {
        data = nav::BuildTile(resolved, geom, carves, tx, tz, bmin, bmax);
        last.valid = true;
        last.input.swap(inputScratch);
        if (data.data)
            last.data.assign(data.data, data.data + data.size);
        else
            last.data.clear();
    }
    if (!data.data) return;
    if (dtStatusFailed(mesh->addTile(data.data, data.size, DT_TILE_FREE_DATA, 0, nullptr)))
        nav::FreeTileData(data);
}

void NavSystem::Impl::CountPolygons() {
    polygons = 0;
    tileCount = 0;
    maxClimb = 0.f;
    if (!mesh) return;
    const dtNavMesh* m = mesh.get();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header) continue;
        ++tileCount;
        polygons += t->header->polyCount;
        maxClimb = std::max(maxClimb, t->header->walkableClimb);
    }
}

bool NavSystem::Impl::Bake() {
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
    if (sources.live() == 0) {
        Log::Info("nav: nothing to bake (no sources)");
        return false;
    }
    resolved = nav::Resolve(settings);
    Vec3 bmin(INFINITY), bmax(-INFINITY);
    for (size_t i = 1; i < sources.size(); ++i)
        if (const Source& s = sources[i]; s.inUse) {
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
    // Builds of another grid sit at other indices; their inputs name their tile, so only the size
    // must match.
    builds.resize(static_cast<size_t>(tilesX * tilesZ));
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x) BuildTile(x, z);
    query.reset(dtAllocNavMeshQuery());
    pathQuery.reset(dtAllocNavMeshQuery());
    if (!query || !pathQuery || dtStatusFailed(query->init(mesh.get(), 2048)) ||
        dtStatusFailed(pathQuery->init(mesh.get(), cfg.searchNodes)) || !CreateCrowd()) {
        Log::Error("nav: could not create the crowd (lower NavSystemConfig::maxAgents or searchNodes)");
        crowd.reset();
        query.reset();
        pathQuery.reset();
        mesh.reset();
        return false;
    }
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

void NavSystem::Impl::SetAvoidanceLevels() {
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

void NavSystem::Impl::Rebuild() {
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
void NavSystem::Impl::AfterMeshChange() {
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

bool NavSystem::Impl::CorridorValid(const dtCrowdAgent& ag) const {
    const dtPolyRef* path = ag.corridor.getPath();
    for (int i = 0; i < ag.corridor.getPathCount(); ++i)
        if (!mesh->isValidPolyRef(path[i])) return false;
    return mesh->isValidPolyRef(ag.targetRef);
}

}  // namespace tt
