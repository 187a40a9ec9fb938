#pragma once
// Triangle mesh data: positions, normals, uv, vertex colours, indices. Meshes are shared by
// pointer; the renderer keeps a GPU copy and uploads again when version() changes, so a
// mesh whose vertices code rewrites every frame (jelly) is re-sent that frame only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace tt {

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    /// A copy with its own identity (a private mesh for one renderer).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec4>& tangents() const { return tangents_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    /// Replaces the positions; normals, uv and colours keep their values when the count is the same.
    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> c);
    /// Indices, three a triangle; asserts every index is below vertexCount().
    void SetTriangles(std::vector<uint32_t> t);
    void Clear();

    /// Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    /// Tangents along +u, w = handedness; kept for shaders that need them.
    void RecalculateTangents();
    const Bounds& bounds() const { return bounds_; }
    /// Hints that the vertices change often (the GPU buffer is made for frequent updates).
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    /// A coarser mesh of the same shape that the renderer draws in this one's place where an
    /// instance's bounds are fewer than `belowPixels` pixels across (the army's tiny soldiers).
    /// Game code keeps seeing this mesh; a change to any array drops the stand-in.
    void SetLowDetail(std::shared_ptr<const Mesh> coarse, float belowPixels);
    const Mesh* lowDetail() const { return lowDetail_.get(); }
    float lowDetailBelowPixels() const { return lowDetailBelowPixels_; }
    /// This mesh or its stand-in for bounds `pixelsAcross` pixels across.
    const Mesh& ForPixels(float pixelsAcross) const {
        return lowDetail_ && pixelsAcross < lowDetailBelowPixels_ ? *lowDetail_ : *this;
    }

    /// Unique among all meshes ever made in this process.
    uint64_t id() const { return id_; }
    /// Changes whenever any array changes.
    uint32_t version() const { return version_; }

private:
    void Touch() {
        ++version_;
        lowDetail_.reset();
    }
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 1;
    bool dynamic_ = false;
    std::shared_ptr<const Mesh> lowDetail_;
    float lowDetailBelowPixels_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace tt
