/*
 * Turns boxes into the shapes a nav mesh bake works on. BoxOf brings a local box into world space
 * as center, half size and rotation; BoxGeometry makes a closed triangle mesh from such values,
 * and CarveOf flattens a box to a convex outline with a height range. Each result carries its own
 * bounds.
 */
#include "platform/nav/NavSystemImpl.h"

#include <algorithm>
#include <cmath>

namespace tt {

using namespace nav_detail;

namespace {

void Grow(Vec3& bmin, Vec3& bmax, Vec3 p) {
    bmin = glm::min(bmin, p);
    bmax = glm::max(bmax, p);
}

// Appends triangle (a, b, c) facing away from `inside`.
void AddTriOutward(nav::Geometry& g, int a, int b, int c, Vec3 inside) {
    const Vec3 pa = V(&g.verts[static_cast<size_t>(a) * 3]);
    const Vec3 pb = V(&g.verts[static_cast<size_t>(b) * 3]);
    const Vec3 pc = V(&g.verts[static_cast<size_t>(c) * 3]);
    const Vec3 n = glm::cross(pb - pa, pc - pa);
    // The normal should point the same way as the line from `inside` to the triangle's middle; if
    // not, swapping two corners reverses the winding.
    if (glm::dot(n, (pa + pb + pc) / 3.f - inside) < 0) std::swap(b, c);
    g.tris.insert(g.tris.end(), {a, b, c});
}

}  // namespace

namespace nav_detail {

// Starting from inverted infinities lets the first vertex set both bounds; with no vertices they
// stay inverted.
void FinishBounds(nav::Geometry& g) {
    g.bmin = Vec3(INFINITY);
    g.bmax = Vec3(-INFINITY);
    for (size_t i = 0; i + 2 < g.verts.size(); i += 3) Grow(g.bmin, g.bmax, V(&g.verts[i]));
}

nav::Geometry BoxGeometry(Vec3 c, Vec3 h, Quat q, bool walkable) {
    nav::Geometry g;
    g.walkable = walkable;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks a side: corner 5 (binary 101) is +x, -y, +z.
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

WorldBox BoxOf(const Transform& tf, Vec3 center, Vec3 size) {
    WorldBox b;
    b.center = tf.TransformPoint(center);
    // A mirrored object has a negative scale, so size 2 at scale -3 must still give a half size of
    // 3.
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
    // The hull passes below need the points ordered by x, then by z.
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 c) { return a.x < c.x || (a.x == c.x && a.y < c.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 c) { return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x); };
    std::vector<Vec2> hull(pts.size() * 2);
    size_t k = 0;
    // Builds one side of the hull. Popping on 0 also removes duplicates and points on a straight
    // edge: an unrotated box gives each footprint corner twice, and 8 points become 4.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // Walks back along the other side; `t` keeps it from popping points of the first.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The walk ends on its starting point, so the repeated last entry is dropped.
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

}  // namespace nav_detail

}  // namespace tt
