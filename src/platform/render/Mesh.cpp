/*
 * Keeps the vertex arrays of a mesh consistent with each other and derives normals, bounds and
 * tangents from them. Positions come first, since the other setters check their sizes or indices
 * against vertices_. Tangents need uv, normals and triangles in place. The setters end in Touch(),
 * which raises the version and drops the low-detail mesh. Bounds are not updated by the setters,
 * so RecalculateBounds() has to follow an edit that moves the extents.
 */
#include "platform/render/Mesh.h"

#include <atomic>

#include "platform/core/Assert.h"

namespace tt {

namespace {
std::atomic<uint64_t> gNextMeshId{1};
}

Mesh::Mesh(std::string n) : name(std::move(n)), id_(gNextMeshId++) {}

// The low-detail mesh is not copied and the version starts again at 1; the new id keeps that from
// being confused with the source's version 1.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      tangents_(o.tangents_),
      uv_(o.uv_),
      colors_(o.colors_),
      triangles_(o.triangles_),
      bounds_(o.bounds_),
      id_(gNextMeshId++),
      dynamic_(o.dynamic_) {}

// Does not call Touch(), which would drop the mesh just set. Call it after the last edit; a null
// mesh also resets the threshold to 0.
void Mesh::SetLowDetail(std::shared_ptr<const Mesh> coarse, float belowPixels) {
    lowDetail_ = std::move(coarse);
    lowDetailBelowPixels_ = lowDetail_ ? belowPixels : 0;
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    // With another vertex count the per-vertex arrays no longer line up and old indices could
    // point past the end, so all of them are emptied and must be set again.
    if (v.size() != vertices_.size()) {
        normals_.clear();
        tangents_.clear();
        uv_.clear();
        colors_.clear();
        triangles_.clear();
    }
    vertices_ = std::move(v);
    Touch();
}

void Mesh::SetNormals(std::vector<Vec3> n) {
    TT_ASSERT(n.empty() || n.size() == vertices_.size(), "one normal a vertex");
    normals_ = std::move(n);
    Touch();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    TT_ASSERT(uv.empty() || uv.size() == vertices_.size(), "one uv a vertex");
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> c) {
    TT_ASSERT(c.empty() || c.size() == vertices_.size(), "one colour a vertex");
    colors_ = std::move(c);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> t) {
    TT_ASSERT(t.size() % 3 == 0, "three indices a triangle");
    for (uint32_t i : t) TT_ASSERT(i < vertices_.size(), "index beyond the vertices");
    triangles_ = std::move(t);
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0));
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        // Corners shared by index are smoothed together; a hard edge needs duplicated vertices. A
        // right triangle with legs of 2 adds a vector of length 4, one with legs of 1 adds length
        // 1.
        uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Unnormalised cross product: larger triangles weigh more.
        Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (auto& v : n) v = math::Normalized(v);
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateTangents() {
    // Every vertex starts with tangent +x and w = 1, which stays where no direction can be worked
    // out.
    tangents_.assign(vertices_.size(), Vec4(1, 0, 0, 1));
    if (uv_.size() != vertices_.size() || normals_.size() != vertices_.size()) return;
    std::vector<Vec3> tan(vertices_.size(), Vec3(0)), bit(vertices_.size(), Vec3(0));
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        uint32_t i[3] = {triangles_[t], triangles_[t + 1], triangles_[t + 2]};
        Vec3 e1 = vertices_[i[1]] - vertices_[i[0]], e2 = vertices_[i[2]] - vertices_[i[0]];
        Vec2 d1 = uv_[i[1]] - uv_[i[0]], d2 = uv_[i[2]] - uv_[i[0]];
        // Twice the signed area of the triangle in uv space. With d1 = (1, 0) and d2 = (0, 1) it
        // is 1, giving s = e1 and u = e2; near zero the uv has no usable direction and the
        // division would blow up.
        float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.f / det;
        Vec3 s = (e1 * d2.y - e2 * d1.y) * r, u = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t k : i) {
            tan[k] += s;
            bit[k] += u;
        }
    }
    for (size_t k = 0; k < vertices_.size(); ++k) {
        Vec3 n = normals_[k];
        // Removes the part along the normal, so the tangent lies in the surface even after
        // averaging over triangles.
        Vec3 t = math::Normalized(tan[k] - n * glm::dot(n, tan[k]));
        if (t == Vec3(0)) continue;
        // w is -1 where the uv is mirrored, so a shader can rebuild the bitangent as cross(n, t) *
        // w.
        float w = glm::dot(glm::cross(n, t), bit[k]) < 0 ? -1.f : 1.f;
        tangents_[k] = Vec4(t, w);
    }
    Touch();
}

}  // namespace tt
