/*
 * Runs one tile's shapes through Recast and packs the result as Detour tile data. Triangles become
 * voxels, which are filtered, carved and eroded, then split into regions, traced as contours and
 * turned into polygons with height detail. BuildInput writes the same arguments as bytes, so a
 * caller can compare them with an earlier build and skip that work. Settings have to pass through
 * Resolve first, because the cell sizes are divisors here. Nothing is kept between calls, and a
 * filled TileData belongs to the caller until a mesh takes it.
 */
#include "platform/nav/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>

#include "platform/nav/NavFlags.h"

namespace tt::nav {

namespace {

using nav_flags::kWalkFlag;

// Recast objects come from Recast's own allocator, so they need its free functions rather than
// delete. Held this way, they are also released on each early return of BuildTile.
struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Copies the object's raw bytes, so pass only plain values without padding: padding bytes are
// unspecified and could make equal inputs compare as different.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// The count goes first so that neighbouring arrays cannot run together: moving an element from one
// to the next changes the bytes.
template <class T>
void PutAll(std::vector<unsigned char>& out, const std::vector<T>& v) {
    Put(out, v.size());
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    out.insert(out.end(), p, p + v.size() * sizeof(T));
}

// Erosion at a tile's edge has to see walls up to one radius outside it; three cells are added as
// slack. Radius 0.2 with cell size 0.08 gives ceil(2.5) + 3 = 6 cells.
int BorderCells(const NavMeshBuildSettings& s) {
    return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
}

}  // namespace

NavMeshBuildSettings Resolve(const NavMeshBuildSettings& in) {
    NavMeshBuildSettings s = in;
    if (s.agentRadius < 0.f) s.agentRadius = 0.f;
    // Order matters: the cell size derives from the clamped radius, and the cell height from the
    // cell size. Radius 0.2 gives 0.08 and 0.04; radius 0 falls back to 0.05 and 0.025.
    if (s.cellSize <= 0.f) s.cellSize = std::max(0.05f, s.agentRadius / 2.5f);
    if (s.cellHeight <= 0.f) s.cellHeight = s.cellSize / 2.f;
    s.tileSize = std::clamp(s.tileSize, 8, 1024);
    return s;
}

// Must equal the padding BuildTile uses, since callers choose a tile's shapes and mark changed
// tiles by this width.
float BorderWidth(const NavMeshBuildSettings& s) {
    return static_cast<float>(BorderCells(s)) * s.cellSize;
}

void FreeTileData(TileData& t) {
    if (t.data) dtFree(t.data);
    t = {};
}

// Keep in step with BuildTile: a value read there but not written here would let an outdated tile
// be reused.
void BuildInput(std::vector<unsigned char>& out, const NavMeshBuildSettings& s,
                const std::vector<const Geometry*>& geometry, const std::vector<const Carve*>& carves, int tx,
                int ty, Vec3 tileMin, Vec3 tileMax) {
    out.clear();
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight})
        Put(out, f);
    Put(out, s.tileSize);
    Put(out, tx);
    Put(out, ty);
    for (float f : {tileMin.x, tileMin.y, tileMin.z, tileMax.x, tileMax.y, tileMax.z}) Put(out, f);
    Put(out, geometry.size());
    // Shape bounds are left out because BuildTile never reads them. Order counts, so the same
    // shapes in another order compare as different.
    for (const Geometry* g : geometry) {
        Put(out, g->walkable);
        PutAll(out, g->verts);
        PutAll(out, g->tris);
    }
    Put(out, carves.size());
    for (const Carve* c : carves) {
        Put(out, c->hmin);
        Put(out, c->hmax);
        PutAll(out, c->verts);
    }
}

TileData BuildTile(const NavMeshBuildSettings& s, const std::vector<const Geometry*>& geometry,
                   const std::vector<const Carve*>& carves, int tx, int ty, Vec3 tileMin, Vec3 tileMax) {
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes against the agent: height and radius up, climb down. With 0.04 cell height, a
    // climb of 0.3 becomes 7 cells, or 0.28.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Small regions at tile seams must survive: the ground is made of small square tiles.
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = BorderCells(s);
    // The grid includes the border on both sides: tile size 64 with border 6 makes 76 cells. The
    // bounds below widen by the same amount in x and z only.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = tileMin.x - pad;
    cfg.bmin[1] = tileMin.y;
    cfg.bmin[2] = tileMin.z - pad;
    cfg.bmax[0] = tileMax.x + pad;
    cfg.bmax[1] = tileMax.y;
    cfg.bmax[2] = tileMax.z + pad;

    std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return {};
    std::vector<unsigned char> areas;
    for (const Geometry* g : geometry) {
        const int nv = static_cast<int>(g->verts.size() / 3);
        const int nt = static_cast<int>(g->tris.size() / 3);
        // Triangles of a non-walkable shape keep the null area but are still rasterized, so they
        // block and limit headroom.
        areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
        if (g->walkable)
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g->verts.data(), nv, g->tris.data(), nt,
                                    areas.data());
        if (!rcRasterizeTriangles(&ctx, g->verts.data(), nv, g->tris.data(), areas.data(), nt, *solid,
                                  cfg.walkableClimb))
            return {};
    }
    // This filter can make low spans walkable again, so it has to run before the ledge filter,
    // whose result it would otherwise override.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return {};
    solid.reset();
    // Carve before eroding so agents keep their radius off the obstacle, as off any edge.
    for (const Carve* c : carves)
        rcMarkConvexPolyArea(&ctx, c->verts.data(), static_cast<int>(c->verts.size() / 3), c->hmin, c->hmax,
                             RC_NULL_AREA, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    // The region builder floods outward using these distances, so they must be computed after
    // erosion. It also sets the border cells apart, which ends the polygons at the tile's edge.
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

    std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
    if (cset->nconts == 0) return {};
    std::unique_ptr<rcPolyMesh, PolyDel> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
    std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return {};
    // Detour's vertex indices are 16 bits wide, with 0xffff reserved.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return {};

    for (int i = 0; i < pmesh->npolys; ++i) {
        // Flags are derived before the area is overwritten. A polygon with flag 0 passes no query
        // filter, and a single area 0 gives all polygons the same travel cost.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        pmesh->areas[i] = 0;
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are world units from the settings, not the rounded cell counts above.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds; cfg.bmin would shift the tile by the
    // padding.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    TileData out;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return {};
    return out;
}

}  // namespace tt::nav
