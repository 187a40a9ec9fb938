/*
 * Draws one frame at a time with OpenGL from a FrameData. Init links the programs and creates the
 * GL objects, and Render then runs the frame: uploads, the shadow pass, the cameras in order, the
 * overlay, and the copy to the window. The passes share one set of GL state and a few streaming
 * buffers, so a step that changes blending, depth writes or the bound program affects what follows
 * it. On software renderers the sprite draws are also cut into slices, with fences that limit how
 * much work is queued.
 */
#include "platform/render/GlBackend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/Shaders.h"

namespace tt {

namespace gl {

// Needs a current GL context. The table holds references to the program members, so the loop fills
// them in place. The first program that fails to link ends Init with its log, leaving the later
// ids at zero, which the destructor accepts.
Status GlBackend::Init() {
    struct Program {
        GLuint& id;
        const char* vertex;
        const char* fragment;
    };
    const Program programs[] = {{lit_, shaders::kLitVertex, shaders::kLitFragment},
                                {shadow_, shaders::kShadowVertex, shaders::kShadowFragment},
                                {sprite_, shaders::kSpriteVertex, shaders::kSpriteFragment},
                                {line_, shaders::kLineVertex, shaders::kLineFragment}};
    for (const Program& p : programs) {
        bool fromCache = false;
        Result<GLuint> linked = LinkProgram(p.vertex, p.fragment, &fromCache);
        if (!linked) return Error{linked.ErrorMessage()};
        // The bool adds 0 or 1, so the total counts the programs that were loaded instead of
        // compiled.
        programsFromCache_ += fromCache;
        p.id = linked.Value();
    }
    paceQueuedWork_ = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &spriteBuffer_);
    glGenBuffers(1, &lineBuffer_);
    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    // Enabled flags and divisors are stored in the vertex array object, so setting them once is
    // enough. A divisor of 1 makes each attribute advance per quad rather than per vertex.
    for (GLuint loc = 0; loc < kSpriteAttributes; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so spriteBuffer_ has to be bound first. Later draws only move the offsets.
    PointSpriteQuads(0);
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

    // These calls only reserve names. The atlas gets its storage in UploadAtlas and the materials
    // in UploadMaterials.
    glGenTextures(1, &atlas_);
    glGenTextures(1, &materials_);
    glGenTextures(1, &shadowMap_);
    glGenFramebuffers(1, &shadowFbo_);
    return Status::Ok();
}

// The GL context must still be current here. GL ignores deletion of the name zero, so this also
// works for a backend whose Init stopped halfway.
GlBackend::~GlBackend() {
    DropFences();
    for (auto& [id, m] : meshes_) FreeMesh(m);
    GLuint programs[] = {lit_, shadow_, sprite_, line_};
    for (GLuint p : programs)
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {instanceBuffer_, spriteBuffer_, lineBuffer_};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {spriteVao_, lineVao_};
    glDeleteVertexArrays(2, vaos);
    glDeleteTextures(1, &atlas_);
    glDeleteTextures(1, &materials_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteFramebuffers(1, &shadowFbo_);
    for (DepthTexture& d : depthTextures_) FreeDepthTexture(d);
    FreeTargets();
}

void GlBackend::Render(const FrameData& f) {
    // Advanced before any drawing, because meshes and depth textures are stamped with this number
    // and later judged unused by comparing against it.
    ++frameNo_;
    drawCalls_ = 0;
    EnsureTargets(f.width, f.height);
    UploadAtlas();
    UploadMaterials(f.materials);
    // All instances of the frame go up in one upload, and each batch finds its own by
    // firstInstance. This has to come before the first DrawBatch of the frame.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.instances.size() * sizeof(InstanceData)),
                 f.instances.data(), GL_STREAM_DRAW);

    bool shadows = f.shadows && !f.shadowCasters.empty();
    if (shadows) DrawShadows(f);

    // Without multisampling msaaFbo_ is zero and the scene is drawn straight into the resolve
    // target.
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : resolveFbo_);
    glViewport(0, 0, f.width, f.height);
    // glClear obeys the scissor box, so the test must be off for black to reach the areas that no
    // camera's viewport covers.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (size_t i = 0; i < f.cameras.size(); ++i) DrawCamera(f, i, f.cameras[i], shadows);
    // Runs after the last camera, when each pass that wanted a depth texture has stamped its slot
    // with this frame's number.
    DropUnusedDepthTextures();

    if (!f.overlay.empty()) {
        glViewport(0, 0, f.width, f.height);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Overlay quads are in pixels with the origin at the bottom left. In a target 800 wide, x
        // = 400 maps to 0 in clip space, the middle of the screen.
        Mat4 ortho =
            glm::ortho(0.f, static_cast<float>(f.width), 0.f, static_cast<float>(f.height), -1.f, 1.f);
        DrawSprites(f.overlay, ortho);
    }

    // A blit from a multisampled framebuffer cannot scale, so source and destination rectangles
    // are the same. The resolve must come before the copy to the window, which reads resolveFbo_.
    if (msaaFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (frameNo_ % 120 == 0) PurgeMeshes();
}

// The CPU waits for the fence before last, so the driver keeps about two slices of work in
// flight while the GPU (or the rasterizer threads) still overlaps with the next one.
constexpr size_t kFencesInFlight = 2;

// Looks for the name anywhere in the string, since drivers add versions and CPU details around it.
// A null string counts as hardware, which leaves pacing off.
bool GlBackend::IsSoftwareRenderer(const char* renderer) {
    if (!renderer) return false;
    const std::string name = renderer;
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

// Adds up triangles across draws and places a fence once a slice is reached. The count restarts at
// zero, not at the excess: two calls of 3000 reach 6000, place one fence and drop the extra 1000.
void GlBackend::PaceQueuedWork(uint64_t triangles) {
    trianglesSinceFence_ += triangles;
    if (trianglesSinceFence_ < kTrianglesPerSlice) return;
    trianglesSinceFence_ = 0;
    fences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    // The first two fences return here without waiting. The third makes the CPU wait for the
    // first, and two stay in the list.
    if (fences_.size() <= kFencesInFlight) return;
    GLsync oldest = fences_.front();
    fences_.erase(fences_.begin());
    // The flush bit makes sure the fence has been sent to the driver. Without it, a wait with no
    // timeout could block forever on a command still sitting in the queue.
    glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(oldest);
}

// Deletes the fences without waiting for them, which GL allows.
void GlBackend::DropFences() {
    for (GLsync s : fences_) glDeleteSync(s);
    fences_.clear();
}

void GlBackend::UploadAtlas() {
    const Font& font = Font::Default();
    // Nothing is uploaded while the version is unchanged or the font is not loaded. The version is
    // recorded only past this check, so an unloaded font is tried again next frame.
    if (font.version() == atlasVersion_ || !font.loaded()) return;
    atlasVersion_ = font.version();
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Rows are one byte per texel with no padding. With the default alignment of 4, a row of 30
    // bytes would be read as 32 and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas().data());
    // The default minifying filter expects mipmaps. Only level 0 exists, so without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Packs materials 256 to a row, four texels each, giving a texture 1024 texels wide. Entry 300
// sits in row 1 at texels 176 to 179, since 300 - 256 = 44 and 44 * 4 = 176. Row counts round up,
// so 300 entries need 2 rows, and an empty list still gets one.
void GlBackend::UploadMaterials(const std::vector<MaterialData>& materials) {
    static_assert(sizeof(MaterialData) == 4 * sizeof(Vec4), "four texels an entry");
    const size_t rows = std::max<size_t>(1, (materials.size() + kMaterialsPerRow - 1) / kMaterialsPerRow);
    // The upload reads whole rows, so the array is filled out to the end of the last row with
    // zeros; materials.data() alone could be too short.
    materialTexels_.assign(rows * kMaterialsPerRow * 4, Vec4(0));
    if (!materials.empty())
        std::memcpy(materialTexels_.data(), materials.data(), materials.size() * sizeof(MaterialData));
    glActiveTexture(GL_TEXTURE0 + kMaterialUnit);
    glBindTexture(GL_TEXTURE_2D, materials_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(kMaterialsPerRow * 4),
                 static_cast<GLsizei>(rows), 0, GL_RGBA, GL_FLOAT, materialTexels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Unit 0 is made active again because other code here binds textures without choosing a unit.
    // The material texture stays bound to its own unit for DrawCamera.
    glActiveTexture(GL_TEXTURE0);
}

// Draws one camera in a fixed order: opaque batches, the optional depth copy, world sprites,
// transparent batches, lines, text, then the entries drawn on top. Opaque batches write the depth
// that the later steps test against. Batches are drawn in list order; no sorting happens here.
void GlBackend::DrawCamera(const FrameData& f, size_t passIndex, const CameraPass& pass, bool shadows) {
    GLint vp[4] = {static_cast<GLint>(pass.viewport.x), static_cast<GLint>(pass.viewport.y),
                   static_cast<GLint>(pass.viewport.z), static_cast<GLint>(pass.viewport.w)};
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    // The viewport does not limit glClear, so the scissor box keeps this camera from wiping what
    // other cameras drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
    // glClear skips depth while depth writes are off, and the overlay leaves them off at the end
    // of a frame.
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
    glUniform3f(glGetUniformLocation(lit_, "uLightColor"), f.lightColor.r, f.lightColor.g, f.lightColor.b);
    glUniform3f(glGetUniformLocation(lit_, "uAmbient"), f.ambient.r, f.ambient.g, f.ambient.b);
    glUniform1f(glGetUniformLocation(lit_, "uShadowStrength"), f.shadowStrength);
    glUniform1f(glGetUniformLocation(lit_, "uTime"), f.time);
    glUniform4f(glGetUniformLocation(lit_, "uFogColor"), f.fogColor.r, f.fogColor.g, f.fogColor.b,
                f.fogColor.a);
    glUniform2f(glGetUniformLocation(lit_, "uFogRange"), f.fogStart, f.fogEnd);
    glUniform3f(glGetUniformLocation(lit_, "uCameraPosition"), pass.position.x, pass.position.y,
                pass.position.z);
    glUniform1i(glGetUniformLocation(lit_, "uShadows"), shadows ? 1 : 0);
    // shadowSize_ starts at 0, so the maximum avoids a division by zero. A map of 2048 gives a
    // texel of 1/2048.
    glUniform1f(glGetUniformLocation(lit_, "uShadowTexel"),
                1.f / static_cast<float>(std::max(shadowSize_, 1)));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glUniform1i(glGetUniformLocation(lit_, "uShadowMap"), 1);
    glUniform1i(glGetUniformLocation(lit_, "uMaterials"), kMaterialUnit);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    for (const Batch& b : pass.opaque) DrawBatch(b);
    // Has to follow the opaque batches and precede the blended ones, which may sample the copy. It
    // leaves the scene framebuffer bound again, so drawing simply continues.
    if (pass.wantsDepthTexture) CopyCameraDepth(passIndex, pass);

    // Everything after the opaque pass blends and leaves depth alone.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!pass.worldSprites.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The negative offset pulls the sprites slightly towards the camera, so quads lying on a
        // surface pass the depth test instead of flickering against it.
        glPolygonOffset(-1, -1);
        DrawSprites(pass.worldSprites, viewProj);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (!pass.transparent.empty()) {
        // The sprites may have switched programs. The uniforms set above belong to lit_ and keep
        // their values, so selecting it again is enough.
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
        // The last batch may have been additive, and the lines and text below rely on ordinary
        // alpha blending.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (!pass.lines.empty()) {
        glUseProgram(line_);
        glUniformMatrix4fv(glGetUniformLocation(line_, "uViewProjection"), 1, GL_FALSE, &viewProj[0][0]);
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.lines.size() * sizeof(LineVertex)),
                     pass.lines.data(), GL_STREAM_DRAW);
        // The line vertices arrive already expanded into triangles, three vertices each, so the
        // count is the plain list size.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pass.lines.size()));
        ++drawCalls_;
    }
    if (!pass.text.empty()) DrawSprites(pass.text, viewProj);
    if (!pass.onTop.empty()) DrawOnTop(pass, viewProj);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Without a depth test, list order alone decides what covers what, so meshes and text are drawn
// strictly in sequence. An entry is either a mesh batch or a range of quads; one with neither
// draws nothing.
void GlBackend::DrawOnTop(const CameraPass& pass, const Mat4& viewProj) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    if (!pass.onTopText.empty()) {
        // The text of all entries is uploaded once and each entry draws its range by firstQuad.
        // Calling DrawSprites inside the loop would replace this buffer and break the later
        // ranges.
        glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pass.onTopText.size() * sizeof(SpriteQuad)),
                     pass.onTopText.data(), GL_STREAM_DRAW);
    }
    for (const OnTopDraw& d : pass.onTop) {
        if (d.batch.instanceCount > 0) {
            glUseProgram(lit_);
            // Only front faces: a closed mesh without depth would show its back through itself.
            glEnable(GL_CULL_FACE);
            if (d.batch.blend == BlendMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            DrawBatch(d.batch);
            glDisable(GL_CULL_FACE);
        } else if (d.quadCount > 0) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Selected for each text entry, because a mesh entry before it may have switched to
            // lit_.
            UseSpriteProgram(viewProj);
            DrawSpriteQuads(d.firstQuad, d.quadCount);
        }
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlBackend::UseSpriteProgram(const Mat4& viewProj) {
    glUseProgram(sprite_);
    glUniformMatrix4fv(glGetUniformLocation(sprite_, "uViewProjection"), 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(glGetUniformLocation(sprite_, "uSpread"), static_cast<float>(Font::kSpread));
    glActiveTexture(GL_TEXTURE0);
    // Bound on each use, since creating a camera's depth texture also binds to unit 0 and would
    // displace the atlas.
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glUniform1i(glGetUniformLocation(sprite_, "uAtlas"), 0);
}

// Moves the attribute offsets so that instance 0 reads quad firstQuad; OpenGL 3.3 has no draw call
// with a base instance. spriteVao_ and spriteBuffer_ must be bound.
void GlBackend::PointSpriteQuads(size_t firstQuad) {
    const GLsizei stride = sizeof(SpriteQuad);
    const size_t base = firstQuad * sizeof(SpriteQuad);
    auto attr = [&](GLuint loc, int n, size_t offset) {
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
    };
    for (GLuint k = 0; k < 4; ++k) attr(k, 3, offsetof(SpriteQuad, corners) + k * sizeof(Vec3));
    attr(4, 4, offsetof(SpriteQuad, uv));
    attr(5, 4, offsetof(SpriteQuad, color));
    attr(6, 4, offsetof(SpriteQuad, outlineColor));
    attr(7, 4, offsetof(SpriteQuad, params));
    attr(8, 4, offsetof(SpriteQuad, rect));
    attr(9, 4, offsetof(SpriteQuad, clip));
}

// Expects the sprite program in use and the quads already in spriteBuffer_. When paced, a slice is
// 5000 / (2 * 5) = 500 quads, so 1200 quads become draws of 500, 500 and 200. A full slice counts
// as 2 * 500 * 5 = 5000 triangles, enough to place a fence.
void GlBackend::DrawSpriteQuads(size_t firstQuad, size_t count) {
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    // An army's blob shadows are tens of thousands of quads: paced like the mesh batches. Every
    // sprite triangle reaches the bins (it faces the camera and covers pixels), where most of a
    // mesh's do not (back faces, tiny limbs), so one counts as kSpriteTriangleWeight.
    const size_t slice =
        paceQueuedWork_ ? kTrianglesPerSlice / (2 * kSpriteTriangleWeight) : std::max<size_t>(count, 1);
    for (size_t done = 0; done < count; done += slice) {
        const size_t n = std::min(slice, count - done);
        PointSpriteQuads(firstQuad + done);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(n));
        ++drawCalls_;
        if (paceQueuedWork_) PaceQueuedWork(2 * n * kSpriteTriangleWeight);
    }
}

// Replaces the whole content of spriteBuffer_, so quads uploaded earlier can no longer be drawn
// from it.
void GlBackend::DrawSprites(const std::vector<SpriteQuad>& quads, const Mat4& viewProj) {
    UseSpriteProgram(viewProj);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(SpriteQuad)), quads.data(),
                 GL_STREAM_DRAW);
    DrawSpriteQuads(0, quads.size());
    glBindVertexArray(0);
}

}  // namespace gl

Result<std::unique_ptr<RenderBackend>> MakeGlBackend() {
    auto b = std::make_unique<gl::GlBackend>();
    // On failure the unique_ptr destroys the backend, and its destructor releases whatever Init
    // had already created.
    if (Status st = b->Init(); !st) return Error{st.ErrorMessage()};
    return std::unique_ptr<RenderBackend>(std::move(b));
}

}  // namespace tt
