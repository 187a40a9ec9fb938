#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Shaders.h"

namespace tt {

namespace {

GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, shaders::ShaderSource(vs, false), error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, shaders::ShaderSource(fs, false), error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
    int lastUsedFrame = 0;
};

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

class GlBackend final : public RenderBackend {
public:
    bool Init(std::string& error) {
        lit_ = Link(shaders::kLitVertex, shaders::kLitFragment, error);
        shadow_ = lit_ ? Link(shaders::kShadowVertex, shaders::kShadowFragment, error) : 0;
        sprite_ = shadow_ ? Link(shaders::kSpriteVertex, shaders::kSpriteFragment, error) : 0;
        line_ = sprite_ ? Link(shaders::kLineVertex, shaders::kLineFragment, error) : 0;
        if (!line_) return false;
        glGenBuffers(1, &instanceBuffer_);
        glGenBuffers(1, &spriteBuffer_);
        glGenBuffers(1, &lineBuffer_);
        glGenVertexArrays(1, &spriteVao_);
        glBindVertexArray(spriteVao_);
        glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
        const GLsizei stride = sizeof(SpriteVertex);
        auto attr = [&](GLuint loc, int n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        };
        attr(0, 3, offsetof(SpriteVertex, position));
        attr(1, 2, offsetof(SpriteVertex, uv));
        attr(2, 4, offsetof(SpriteVertex, color));
        attr(3, 4, offsetof(SpriteVertex, outlineColor));
        attr(4, 4, offsetof(SpriteVertex, params));
        attr(5, 4, offsetof(SpriteVertex, rect));
        attr(6, 4, offsetof(SpriteVertex, clip));
        glGenVertexArrays(1, &lineVao_);
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                              reinterpret_cast<void*>(offsetof(LineVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                              reinterpret_cast<void*>(offsetof(LineVertex, color)));
        glBindVertexArray(0);

        glGenTextures(1, &atlas_);
        glGenTextures(1, &shadowMap_);
        glGenFramebuffers(1, &shadowFbo_);
        return true;
    }

    ~GlBackend() override {
        for (auto& [id, m] : meshes_) FreeMesh(m);
        GLuint programs[] = {lit_, shadow_, sprite_, line_};
        for (GLuint p : programs)
            if (p) glDeleteProgram(p);
        GLuint buffers[] = {instanceBuffer_, spriteBuffer_, lineBuffer_};
        glDeleteBuffers(3, buffers);
        GLuint vaos[] = {spriteVao_, lineVao_};
        glDeleteVertexArrays(2, vaos);
        glDeleteTextures(1, &atlas_);
        glDeleteTextures(1, &shadowMap_);
        glDeleteFramebuffers(1, &shadowFbo_);
        FreeTargets();
    }

    bool isNull() const override { return false; }
    int drawCallsIssued() const override { return drawCalls_; }

    void Render(const FrameData& f) override {
        ++frameNo_;
        drawCalls_ = 0;
        EnsureTargets(f.width, f.height);
        UploadAtlas();
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.instances.size() * sizeof(InstanceData)),
                     f.instances.data(), GL_STREAM_DRAW);

        bool shadows = f.shadows && !f.shadowCasters.empty();
        if (shadows) DrawShadows(f);

        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : resolveFbo_);
        glViewport(0, 0, f.width, f.height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const CameraPass& pass : f.cameras) DrawCamera(f, pass, shadows);

        if (!f.overlay.empty()) {
            glViewport(0, 0, f.width, f.height);
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            Mat4 ortho =
                glm::ortho(0.f, static_cast<float>(f.width), 0.f, static_cast<float>(f.height), -1.f, 1.f);
            DrawSprites(f.overlay, ortho);
        }

        if (msaaFbo_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        if (frameNo_ % 120 == 0) PurgeMeshes();
    }

    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) override {
        if (!resolveFbo_) {
            error = "nothing has been drawn yet";
            return false;
        }
        w = width_;
        h = height_;
        std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        rgba.resize(raw.size());
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row), row,
                        rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        return true;
    }

private:
    // Rewrites a stream buffer, growing its storage only when needed: reallocating every frame
    // costs the driver fresh pages each time.
    static void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    void PurgeMeshes() {
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (frameNo_ - it->second.lastUsedFrame > 120) {
                FreeMesh(it->second);
                it = meshes_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void FreeTargets() {
        GLuint fbos[] = {msaaFbo_, resolveFbo_};
        for (GLuint fbo : fbos)
            if (fbo) glDeleteFramebuffers(1, &fbo);
        GLuint rbs[] = {msaaColor_, msaaDepth_, resolveColor_, resolveDepth_};
        for (GLuint rb : rbs)
            if (rb) glDeleteRenderbuffers(1, &rb);
        msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = resolveDepth_ = 0;
    }

    void EnsureTargets(int w, int h) {
        int samples = RenderSettings::antiAliasing > 1 ? RenderSettings::antiAliasing : 0;
        if (w == width_ && h == height_ && samples == samples_ && resolveFbo_) return;
        FreeTargets();
        width_ = std::max(w, 1);
        height_ = std::max(h, 1);
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples_ = samples;
        int use = std::min(samples, static_cast<int>(maxSamples));
        auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s) {
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("render: frame buffer incomplete");
        };
        if (use > 1) makeTarget(msaaFbo_, msaaColor_, msaaDepth_, use);
        makeTarget(resolveFbo_, resolveColor_, resolveDepth_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void UploadAtlas() {
        const Font& font = Font::Default();
        if (font.version() == atlasVersion_ || !font.loaded()) return;
        atlasVersion_ = font.version();
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font.atlas().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    GpuMesh& Prepare(const Mesh& mesh) {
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
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                     verts.data(), usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(uint32_t)),
                     mesh.triangles().data(), usage);
        const GLsizei stride = sizeof(MeshVertex);
        auto attr = [&](GLuint loc, int n, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        };
        attr(0, 3, offsetof(MeshVertex, position));
        attr(1, 3, offsetof(MeshVertex, normal));
        attr(2, 2, offsetof(MeshVertex, uv));
        attr(3, 4, offsetof(MeshVertex, color));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint k = 4; k <= 10; ++k) {
            glEnableVertexAttribArray(k);
            glVertexAttribDivisor(k, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(mesh.triangles().size());
        return g;
    }

    void DrawBatch(const Batch& b) {
        GpuMesh& g = Prepare(*b.mesh);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        const GLsizei stride = sizeof(InstanceData);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + k * sizeof(Vec4)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, emission)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        ++drawCalls_;
    }

    void DrawShadows(const FrameData& f) {
        int size = RenderSettings::shadowMapSize;
        if (size != shadowSize_) {
            shadowSize_ = size;
            glBindTexture(GL_TEXTURE_2D, shadowMap_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
            GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(shadow_);
        glUniformMatrix4fv(glGetUniformLocation(shadow_, "uLightViewProjection"), 1, GL_FALSE,
                           &f.lightViewProjection[0][0]);
        for (const Batch& b : f.shadowCasters) DrawBatch(b);
    }

    void DrawCamera(const FrameData& f, const CameraPass& pass, bool shadows) {
        GLint vp[4] = {static_cast<GLint>(pass.viewport.x), static_cast<GLint>(pass.viewport.y),
                       static_cast<GLint>(pass.viewport.z), static_cast<GLint>(pass.viewport.w)};
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp[0], vp[1], vp[2], vp[3]);
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        const Mat4 viewProj = pass.projection * pass.view;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // the view matrix mirrors z, which flips the winding seen on screen
        glDisable(GL_BLEND);
        glUseProgram(lit_);
        glUniformMatrix4fv(glGetUniformLocation(lit_, "uViewProjection"), 1, GL_FALSE, &viewProj[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(lit_, "uLightViewProjection"), 1, GL_FALSE,
                           &f.lightViewProjection[0][0]);
        glUniform3f(glGetUniformLocation(lit_, "uLightDirection"), f.lightDirection.x, f.lightDirection.y,
                    f.lightDirection.z);
        glUniform3f(glGetUniformLocation(lit_, "uLightColor"), f.lightColor.r, f.lightColor.g,
                    f.lightColor.b);
        glUniform3f(glGetUniformLocation(lit_, "uAmbient"), f.ambient.r, f.ambient.g, f.ambient.b);
        glUniform1f(glGetUniformLocation(lit_, "uShadowStrength"), f.shadowStrength);
        glUniform4f(glGetUniformLocation(lit_, "uFogColor"), f.fogColor.r, f.fogColor.g, f.fogColor.b,
                    f.fogColor.a);
        glUniform2f(glGetUniformLocation(lit_, "uFogRange"), f.fogStart, f.fogEnd);
        glUniform3f(glGetUniformLocation(lit_, "uCameraPosition"), pass.position.x, pass.position.y,
                    pass.position.z);
        glUniform1i(glGetUniformLocation(lit_, "uShadows"), shadows ? 1 : 0);
        glUniform1f(glGetUniformLocation(lit_, "uShadowTexel"),
                    1.f / static_cast<float>(std::max(shadowSize_, 1)));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glUniform1i(glGetUniformLocation(lit_, "uShadowMap"), 1);
        glActiveTexture(GL_TEXTURE0);
        glDepthMask(GL_TRUE);
        for (const Batch& b : pass.opaque) DrawBatch(b);

        // Everything after the opaque pass blends and leaves depth alone.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        if (!pass.worldSprites.empty()) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1, -1);
            DrawSprites(pass.worldSprites, viewProj);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        if (!pass.transparent.empty()) {
            glUseProgram(lit_);
            glEnable(GL_CULL_FACE);
            for (const Batch& b : pass.transparent) {
                if (b.blend == BlendMode::Additive)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                DrawBatch(b);
            }
            glDisable(GL_CULL_FACE);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (!pass.lines.empty()) {
            glUseProgram(line_);
            glUniformMatrix4fv(glGetUniformLocation(line_, "uViewProjection"), 1, GL_FALSE, &viewProj[0][0]);
            glBindVertexArray(lineVao_);
            glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.lines.size() * sizeof(LineVertex)),
                         pass.lines.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pass.lines.size()));
            ++drawCalls_;
        }
        if (!pass.text.empty()) DrawSprites(pass.text, viewProj);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    void DrawSprites(const std::vector<SpriteVertex>& verts, const Mat4& viewProj) {
        glUseProgram(sprite_);
        glUniformMatrix4fv(glGetUniformLocation(sprite_, "uViewProjection"), 1, GL_FALSE, &viewProj[0][0]);
        glUniform1f(glGetUniformLocation(sprite_, "uSpread"), static_cast<float>(Font::kSpread));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glUniform1i(glGetUniformLocation(sprite_, "uAtlas"), 0);
        glBindVertexArray(spriteVao_);
        glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)),
                     verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        ++drawCalls_;
        glBindVertexArray(0);
    }

    int drawCalls_ = 0;
    GLuint lit_ = 0, shadow_ = 0, sprite_ = 0, line_ = 0;
    GLuint instanceBuffer_ = 0, spriteBuffer_ = 0, lineBuffer_ = 0, spriteVao_ = 0, lineVao_ = 0;
    GLuint atlas_ = 0, shadowMap_ = 0, shadowFbo_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0,
           resolveDepth_ = 0;
    size_t instanceCapacity_ = 0, spriteCapacity_ = 0, lineCapacity_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1, shadowSize_ = 0, atlasVersion_ = -1, frameNo_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
};

}  // namespace

Result<std::unique_ptr<RenderBackend>> MakeGlBackend() {
    auto b = std::make_unique<GlBackend>();
    std::string error;
    if (!b->Init(error)) return Error{std::move(error)};
    return std::unique_ptr<RenderBackend>(std::move(b));
}

}  // namespace tt
