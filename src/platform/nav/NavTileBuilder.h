#pragma once
// Internal to the navigation module: turns the input shapes that overlap one tile into Detour
// tile data with Recast. Used by NavSystem; game code never includes this.

#include <vector>

#include "platform/nav/NavTypes.h"

namespace tt::nav {

/// A triangle soup in world space; walkable shapes become floor, the others only block.
struct Geometry {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three indices per triangle
    bool walkable = true;
    Vec3 bmin{0}, bmax{0};
};

/// A carving obstacle: a convex footprint (x, y, z per point, y ignored) swept from hmin to hmax.
struct Carve {
    std::vector<float> verts;
    float hmin = 0.f, hmax = 0.f;
    Vec3 bmin{0}, bmax{0};
};

/// Settings with the automatic cell sizes filled in.
NavMeshBuildSettings Resolve(const NavMeshBuildSettings& s);
/// World width of the margin a tile reads beyond its edges (shapes there affect the tile).
float BorderWidth(const NavMeshBuildSettings& resolved);

/// Detour tile data (allocated with Detour's allocator; hand it to the mesh or FreeTileData).
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
};

/// Builds tile (tx, ty) covering [tileMin, tileMax] in x/z; an empty result means no floor there.
/// yMin/yMax bound every shape's height.
TileData BuildTile(const NavMeshBuildSettings& resolved, const std::vector<const Geometry*>& geometry,
                   const std::vector<const Carve*>& carves, int tx, int ty, Vec3 tileMin, Vec3 tileMax);
void FreeTileData(TileData& t);
/// Writes into `out` every value BuildTile reads for the same arguments. Recast is a pure function
/// of these: equal bytes build byte-identical tile data.
void BuildInput(std::vector<unsigned char>& out, const NavMeshBuildSettings& resolved,
                const std::vector<const Geometry*>& geometry, const std::vector<const Carve*>& carves, int tx,
                int ty, Vec3 tileMin, Vec3 tileMax);

}  // namespace tt::nav
