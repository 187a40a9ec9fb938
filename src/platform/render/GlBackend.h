#pragma once
// The OpenGL 3.3 backend's state, shared by its files (one concept each): programs, render
// targets, meshes on the GPU, the shadow pass and the frame's draw order. Only the backend's own
// sources include this; everyone else goes through RenderBackend.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderBackend.h"

namespace tt::gl {

/// A linked program from two built-in shader bodies, or the compiler's or linker's log. With a
/// ShaderCache folder, a stored binary is used when the driver takes it (`fromCache` tells).
Result<GLuint> LinkProgram(const char* vertexBody, const char* fragmentBody, bool* fromCache = nullptr);

/// Float vertex attribute `loc` of `n` components, `offset` bytes into each `stride`-byte vertex of
/// the bound array buffer.
inline void FloatAttribute(GLuint loc, int n, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
    int lastUsedFrame = 0;
};

class GlBackend final : public RenderBackend {
public:
    Status Init();
    ~GlBackend() override;

    bool isNull() const override { return false; }
    int drawCallsIssued() const override { return drawCalls_; }
    int programsFromCache() const override { return programsFromCache_; }
    void Render(const FrameData& f) override;
    Result<ScreenImage> ReadPixels() override;
    Result<DepthImage> ReadDepthTexture(size_t passIndex) override;

private:
    // Render targets (GlTargets.cpp).
    void FreeTargets();
    void EnsureTargets(int w, int h);

    // Meshes on the GPU (GlMeshes.cpp).
    GpuMesh& Prepare(const Mesh& mesh);
    void FreeMesh(GpuMesh& m);
    void PurgeMeshes();
    void DrawBatch(const Batch& b);

    // Bounded work in flight (GlBackend.cpp): a software driver holds every queued triangle's
    // binned data until it is rasterized, so a large army would queue hundreds of megabytes.
    // Only there: a tiling GPU would pay a partial render pass for every mid-frame wait.
    static bool IsSoftwareRenderer(const char* renderer);
    void PaceQueuedWork(uint64_t triangles);
    void DropFences();
    static constexpr uint64_t kTrianglesPerSlice = 5000;
    static constexpr uint64_t kSpriteTriangleWeight = 5;
    bool paceQueuedWork_ = false;
    std::vector<GLsync> fences_;
    uint64_t trianglesSinceFence_ = 0;

    // Cameras' depth textures (GlDepthTextures.cpp).
    struct DepthTexture {
        GLuint texture = 0, fbo = 0;
        int width = 0, height = 0;
        int frame = -1;  // the frame that last drew it
    };
    void CopyCameraDepth(size_t passIndex, const CameraPass& pass);
    void FreeDepthTexture(DepthTexture& d);
    void DropUnusedDepthTextures();
    std::vector<DepthTexture> depthTextures_;

    // Shadow map (GlShadows.cpp).
    void DrawShadows(const FrameData& f);

    // The frame (GlBackend.cpp).
    void UploadAtlas();
    // FrameData::materials as a float texture the lit vertex shader reads by instance.
    static constexpr size_t kMaterialsPerRow = 256;
    static constexpr GLint kMaterialUnit = 3;
    void UploadMaterials(const std::vector<MaterialData>& materials);
    std::vector<Vec4> materialTexels_;
    GLuint materials_ = 0;
    void DrawCamera(const FrameData& f, size_t passIndex, const CameraPass& pass, bool shadows);
    // Sprites are drawn instanced, a quad an instance of six vertices.
    static constexpr GLuint kSpriteAttributes = 10;
    void PointSpriteQuads(size_t firstQuad);
    void DrawSpriteQuads(size_t firstQuad, size_t count);
    void DrawSprites(const std::vector<SpriteQuad>& quads, const Mat4& viewProj);
    void UseSpriteProgram(const Mat4& viewProj);
    void DrawOnTop(const CameraPass& pass, const Mat4& viewProj);

    int drawCalls_ = 0;
    int programsFromCache_ = 0;
    GLuint lit_ = 0, shadow_ = 0, sprite_ = 0, line_ = 0;
    GLuint instanceBuffer_ = 0, spriteBuffer_ = 0, lineBuffer_ = 0, spriteVao_ = 0, lineVao_ = 0;
    GLuint atlas_ = 0, shadowMap_ = 0, shadowFbo_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0,
           resolveDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1, shadowSize_ = 0, atlasVersion_ = -1, frameNo_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
};

}  // namespace tt::gl
