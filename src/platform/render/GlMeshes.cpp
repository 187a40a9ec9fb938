// Meshes on the GPU: uploaded on first use and on change, freed when unused, drawn instanced.

#include <algorithm>
#include <cstddef>

#include "platform/render/GlBackend.h"

namespace tt::gl {

namespace {

// Interleaved layout of the vertex buffer. Prepare takes the attribute offsets from it, so a new
// field also needs an attribute there.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

}  // namespace

// Returns the GPU copy of a mesh, uploading it when it is new or its version changed. The
// reference stays valid while other meshes are added, until PurgeMeshes erases the entry.
GpuMesh& GlBackend::Prepare(const Mesh& mesh) {
    // An unknown id inserts an empty record, whose zero vao triggers the creation below.
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsedFrame = frameNo_;
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = mesh.version();
    std::vector<MeshVertex> verts(mesh.vertices().size());
    // An optional array counts only when it has one entry per vertex. Otherwise the defaults apply
    // (normal up, uv zero, white), so the loop never reads past a shorter array.
    const bool hasN = mesh.normals().size() == verts.size(), hasUV = mesh.uv().size() == verts.size(),
               hasC = mesh.colors().size() == verts.size();
    for (size_t i = 0; i < verts.size(); ++i) {
        verts[i].position = mesh.vertices()[i];
        verts[i].normal = hasN ? mesh.normals()[i] : Vec3(0, 1, 0);
        verts[i].uv = hasUV ? mesh.uv()[i] : Vec2(0);
        Color c = hasC ? mesh.colors()[i] : Color::White();
        verts[i].color = Vec4(c.r, c.g, c.b, c.a);
    }
    GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 usage);
    // The vertex array object remembers the index buffer, so this must be bound while g.vao is.
    // DrawBatch then needs no index binding of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(uint32_t)),
                 mesh.triangles().data(), usage);
    const GLsizei stride = sizeof(MeshVertex);
    auto attr = [&](GLuint loc, int n, size_t offset) { FloatAttribute(loc, n, stride, offset); };
    attr(0, 3, offsetof(MeshVertex, position));
    attr(1, 3, offsetof(MeshVertex, normal));
    attr(2, 2, offsetof(MeshVertex, uv));
    attr(3, 4, offsetof(MeshVertex, color));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Locations 4 to 8 advance per instance. Their offsets differ from batch to batch, so
    // DrawBatch sets them before each draw.
    for (GLuint k = 4; k <= 8; ++k) {
        glEnableVertexAttribArray(k);
        glVertexAttribDivisor(k, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.triangles().size());
    return g;
}

void GlBackend::DrawBatch(const Batch& b) {
    GpuMesh& g = Prepare(*b.mesh);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(InstanceData);
    // A large army is one batch of millions of triangles: on a software driver it is drawn in
    // slices so that the queued work can be paced between them (instance order, and so the
    // picture, stays the same).
    const uint64_t triangles = static_cast<uint64_t>(std::max(g.indexCount / 3, 1));
    // A mesh of 300 triangles gets 5000 / 300 = 16 instances a slice, or 4800 triangles, so the
    // fence comes after the second slice. A mesh of 8000 would give 0 and is raised to 1,
    // otherwise the loop would not advance.
    const uint32_t slice = paceQueuedWork_
                               ? static_cast<uint32_t>(std::max<uint64_t>(1, kTrianglesPerSlice / triangles))
                               : std::max(b.instanceCount, 1u);
    for (uint32_t done = 0; done < b.instanceCount; done += slice) {
        const uint32_t count = std::min(slice, b.instanceCount - done);
        // The offset stands in for a base instance: with firstInstance 10 and 16 already drawn,
        // the attributes start at instance 26.
        const size_t base = static_cast<size_t>(b.firstInstance + done) * sizeof(InstanceData);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + k * sizeof(Vec4)));
        // The integer variant hands the material index to the shader unconverted;
        // glVertexAttribPointer would turn it into a float.
        glVertexAttribIPointer(8, 1, GL_UNSIGNED_INT, stride,
                               reinterpret_cast<void*>(base + offsetof(InstanceData, material)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++drawCalls_;
        if (paceQueuedWork_) PaceQueuedWork(triangles * count);
    }
}

// The names in the record are not cleared, so the caller must discard it afterwards.
void GlBackend::FreeMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
}

void GlBackend::PurgeMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Since Render purges every 120 frames, a mesh goes between 121 and 240 frames after its
        // last use. One last drawn in frame 120 survives frame 240 and is freed in frame 360.
        if (frameNo_ - it->second.lastUsedFrame > 120) {
            FreeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tt::gl
