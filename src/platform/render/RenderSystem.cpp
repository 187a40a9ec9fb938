#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"
#include "platform/storage/AtomicFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tt {

namespace {

RenderSystem* gCurrent = nullptr;

struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        Mat4 m = glm::transpose(vp);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Sphere(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

Vec4 ToVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}

void PushQuad(std::vector<SpriteVertex>& out, const Vec3 corners[4], Vec2 uv0, Vec2 uv1,
              const SpriteVertex& proto) {
    // corners: bottom-left, bottom-right, top-right, top-left.
    const Vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder) {
        SpriteVertex v = proto;
        v.position = corners[k];
        v.uv = uvs[k];
        out.push_back(v);
    }
}

MaterialPtr& DefaultMaterial() {
    static MaterialPtr m = MakeMaterial(Color::White(), "Default");
    return m;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Window* window) : engine_(engine) {
    if (window) {
        auto made = MakeGlBackend();
        if (made)
            backend_ = std::move(made.Value());
        else
            Log::Error("render: " + made.ErrorMessage() + "; drawing nothing");
    }
    if (!backend_) backend_ = MakeNullBackend();
    hook_ = engine_.AddHook(FramePhase::Render, [this] { RenderNow(); });
    gCurrent = this;
}

RenderSystem::~RenderSystem() {
    engine_.RemoveHook(hook_);
    if (gCurrent == this) gCurrent = nullptr;
}

RenderSystem* RenderSystem::Current() {
    return gCurrent;
}

void RenderSystem::RenderNow() {
    auto now = std::chrono::steady_clock::now();
    if (lastFrameTime_.time_since_epoch().count() != 0) {
        float ms = std::chrono::duration<float, std::milli>(now - lastFrameTime_).count();
        smoothedFrameMs_ = smoothedFrameMs_ == 0 ? ms : smoothedFrameMs_ * 0.9f + ms * 0.1f;
    }
    lastFrameTime_ = now;
    if (!buildsFrames()) {
        DrawList2D::Screen().Clear();
        return;
    }

    BuildFrame();
    stats_.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - now).count();
    stats_.frameMilliseconds = smoothedFrameMs_;
    backend_->Render(frame_);
    lastDrawCalls_ = backend_->isNull() ? stats_.drawCalls : backend_->drawCallsIssued();
}

void RenderSystem::ResetBuckets() {
    for (Bucket& b : buckets_) b.instances.clear();
}

RenderSystem::Bucket& RenderSystem::BucketFor(const Mesh* mesh, BlendMode blend, int queue) {
    BatchKey key{mesh->id(), static_cast<int>(blend), blend == BlendMode::Opaque ? 0 : queue};
    auto [it, inserted] = bucketIndex_.try_emplace(key, buckets_.size());
    if (inserted) buckets_.push_back({});
    Bucket& b = buckets_[it->second];
    b.mesh = mesh;
    b.blend = blend;
    b.queue = key.queue;
    return b;
}

void RenderSystem::FlushBuckets(std::vector<Batch>& opaque, std::vector<Batch>* transparent) {
    for (Bucket& b : buckets_) {
        if (b.instances.empty()) continue;
        Batch batch;
        batch.mesh = b.mesh;
        batch.blend = b.blend;
        batch.renderQueue = b.queue;
        batch.firstInstance = static_cast<uint32_t>(frame_.instances.size());
        batch.instanceCount = static_cast<uint32_t>(b.instances.size());
        batch.sortDepth = b.sortDepth;
        frame_.instances.insert(frame_.instances.end(), b.instances.begin(), b.instances.end());
        stats_.triangles += static_cast<int>(b.mesh->triangles().size() / 3 * b.instances.size());
        if (b.blend == BlendMode::Opaque || !transparent)
            opaque.push_back(batch);
        else
            transparent->push_back(batch);
        b.instances.clear();
    }
    // Buckets of meshes that are gone would pile up (and a freed mesh's id never returns).
    if (buckets_.size() > 512) {
        bucketIndex_.clear();
        buckets_.clear();
    }
}

void RenderSystem::BuildFrame() {
    stats_ = {};
    frame_.width = Screen::width;
    frame_.height = Screen::height;
    frame_.cameras.clear();
    frame_.shadowCasters.clear();
    frame_.instances.clear();
    frame_.overlay.clear();

    Light* light = Light::main();
    frame_.ambient = RenderSettings::ambientLight;
    frame_.fogColor = RenderSettings::fogColor;
    frame_.fogColor.a = RenderSettings::fog ? 1.f : 0.f;
    frame_.fogStart = RenderSettings::fogStartDistance;
    frame_.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 0.01f);
    if (light) {
        frame_.lightDirection = math::Normalized(light->transform()->forward());
        frame_.lightColor = Color(light->color.r * light->intensity, light->color.g * light->intensity,
                                  light->color.b * light->intensity, 1);
        frame_.shadowStrength = light->shadowStrength;
        frame_.shadows = light->shadows != LightShadows::None;
    } else {
        frame_.lightColor = Color(0, 0, 0, 1);
        frame_.shadows = false;
    }

    std::vector<Camera*> cams = RenderRegistry<Camera>::items();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Camera* mainCam = Camera::main();
    if (frame_.shadows) BuildShadows(mainCam ? mainCam : (cams.empty() ? nullptr : cams.front()));
    for (Camera* cam : cams) {
        frame_.cameras.emplace_back();
        BuildCamera(*cam, frame_.cameras.back());
    }
    BuildOverlay();

    int calls = static_cast<int>(frame_.shadowCasters.size());
    for (const CameraPass& p : frame_.cameras) {
        calls += static_cast<int>(p.opaque.size() + p.transparent.size());
        calls += !p.worldSprites.empty() + !p.lines.empty() + !p.text.empty();
        stats_.batches += static_cast<int>(p.opaque.size() + p.transparent.size());
    }
    calls += !frame_.overlay.empty();
    stats_.drawCalls = calls;
}

void RenderSystem::BuildShadows(const Camera* cam) {
    if (!cam) {
        frame_.shadows = false;
        return;
    }
    float radius = RenderSettings::shadowDistance * 0.5f;
    Vec3 centre = cam->transform()->position() + cam->transform()->forward() * radius;
    Vec3 dir = frame_.lightDirection;
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(centre - dir * radius * 2.f, centre, up);
    // Snap the centre to whole shadow-map texels so edges do not crawl as the camera moves.
    float texel = 2 * radius / static_cast<float>(RenderSettings::shadowMapSize);
    Vec4 c = view * Vec4(centre, 1);
    Vec2 snap = Vec2(std::floor(c.x / texel) * texel - c.x, std::floor(c.y / texel) * texel - c.y);
    view = glm::translate(Mat4(1), Vec3(snap, 0)) * view;
    Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.f, radius * 4.f);
    frame_.lightViewProjection = proj * view;

    Frustum lightFrustum(frame_.lightViewProjection);
    ResetBuckets();
    for (MeshRenderer* r : RenderRegistry<MeshRenderer>::items()) {
        if (r->shadowCastingMode == ShadowCastingMode::Off) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const Mat4& m = r->transform()->localToWorldMatrix();
        Bounds wb = mesh->bounds().Transformed(m);
        if (!lightFrustum.Sphere(wb.center, glm::length(wb.extents))) continue;
        BucketFor(mesh, BlendMode::Opaque, 0).instances.push_back({m, Vec4(1), Vec4(0), Vec4(0)});
    }
    int triangles = stats_.triangles;
    FlushBuckets(frame_.shadowCasters, nullptr);
    stats_.triangles = triangles;  // count what the cameras see, not the shadow pass
}

// What every kind of drawable needs to know of the camera it is drawn for.
struct RenderSystem::CameraView {
    Frustum frustum;
    Vec3 forward, right, up;
    Quat rotation;
};

void RenderSystem::BuildCamera(const Camera& cam, CameraPass& pass) {
    pass.view = cam.viewMatrix();
    pass.projection = cam.projectionMatrix();
    pass.position = cam.transform()->position();
    pass.viewport = cam.pixelRect();
    pass.clearColor = cam.backgroundColor;
    const Quat camRot = cam.transform()->rotation();
    const CameraView view{Frustum(pass.projection * pass.view), cam.transform()->forward(),
                          camRot * Vec3(1, 0, 0), camRot * Vec3(0, 1, 0), camRot};

    ResetBuckets();
    DrawRenderers(view, pass);
    DrawParticles(view, pass);
    FlushBuckets(pass.opaque, &pass.transparent);
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(), [](const Batch& a, const Batch& b) {
        return a.renderQueue != b.renderQueue ? a.renderQueue < b.renderQueue : a.sortDepth > b.sortDepth;
    });

    DrawLines(pass);
    DrawTexts(view, pass);
}

void RenderSystem::DrawRenderers(const CameraView& view, CameraPass& pass) {
    const float blobY = RenderSettings::blobShadowHeight + 0.01f;
    for (MeshRenderer* r : RenderRegistry<MeshRenderer>::items()) {
        if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const Mat4& m = r->transform()->localToWorldMatrix();
        Bounds wb = mesh->bounds().Transformed(m);
        if (!view.frustum.Sphere(wb.center, glm::length(wb.extents))) {
            ++stats_.culled;
            continue;
        }
        const MaterialPtr& matPtr = r->sharedMaterial() ? r->sharedMaterial() : DefaultMaterial();
        const Material& mat = *matPtr;
        InstanceData inst;
        inst.model = m;
        inst.color = ToVec(mat.color);
        inst.emission = mat.IsKeywordEnabled("_EMISSION") ? mat.GetVector("_EmissionColor") : Vec4(0);
        inst.emission.w = mat.IsKeywordEnabled("UNLIT") ? 1.f : 0.f;
        inst.params = Vec4(mat.GetFloat("_EdgeWidth"),
                           mat.HasFloat("_EdgeDarken") ? mat.GetFloat("_EdgeDarken") : 0.35f,
                           r->receiveShadows ? 1.f : 0.f, 0.f);
        Bucket& b = BucketFor(mesh, mat.blend, mat.renderQueue);
        if (b.instances.empty()) b.sortDepth = glm::dot(wb.center - pass.position, view.forward);
        b.instances.push_back(inst);
        ++stats_.renderers;

        if (r->blobShadowRadius > 0) {
            Vec3 p = r->transform()->position();
            float s = r->blobShadowRadius;
            Vec3 corners[4] = {{p.x - s, blobY, p.z - s},
                               {p.x + s, blobY, p.z - s},
                               {p.x + s, blobY, p.z + s},
                               {p.x - s, blobY, p.z + s}};
            SpriteVertex proto{};
            proto.color = Vec4(0, 0, 0, RenderSettings::blobShadowStrength);
            proto.params = Vec4(kSpriteSoftDisc, 0, 1, 0);
            proto.rect = Vec4(2 * s, 2 * s, 0, 0);
            PushQuad(pass.worldSprites, corners, {0, 0}, {1, 1}, proto);
        }
    }
}

void RenderSystem::DrawParticles(const CameraView& view, CameraPass& pass) {
    // Particles: cubes join the instanced batches, billboards and decals are sprites.
    static const MeshPtr cube = primitives::Box();
    for (ParticleSystem* ps : RenderRegistry<ParticleSystem>::items()) {
        const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
        const Mat4& toWorld = ps->transform()->localToWorldMatrix();
        for (const Particle& p : ps->particles()) {
            float life = p.age / p.lifetime;
            float size = p.size * math::LerpUnclamped(1.f, ps->sizeOverLifetime, life);
            Vec4 color = ToVec(p.color);
            if (ps->fadeOut) color.a *= std::clamp((1.f - life) * 3.f, 0.f, 1.f);
            Vec3 pos = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
            if (!view.frustum.Sphere(pos, size)) continue;
            ++stats_.particles;
            if (ps->renderMode == ParticleRenderMode::Cube && !p.isDecal) {
                InstanceData inst;
                inst.model = math::TRS(pos, math::Euler(p.rotation), Vec3(size));
                inst.color = color;
                inst.emission = Vec4(0);
                inst.params = Vec4(0, 0, 0, 0);
                BucketFor(cube.get(), ps->blend == BlendMode::Opaque ? BlendMode::Opaque : ps->blend, 3000)
                    .instances.push_back(inst);
                continue;
            }
            float h = size * 0.5f;
            Vec3 corners[4];
            if (p.isDecal) {
                Vec3 d = pos + Vec3(0, 0.005f, 0);
                corners[0] = d + Vec3(-h, 0, -h);
                corners[1] = d + Vec3(h, 0, -h);
                corners[2] = d + Vec3(h, 0, h);
                corners[3] = d + Vec3(-h, 0, h);
            } else {
                float roll = p.rotation.z * math::kDeg2Rad;
                Vec3 rx = (view.right * std::cos(roll) + view.up * std::sin(roll)) * h;
                Vec3 ry = (view.up * std::cos(roll) - view.right * std::sin(roll)) * h;
                corners[0] = pos - rx - ry;
                corners[1] = pos + rx - ry;
                corners[2] = pos + rx + ry;
                corners[3] = pos - rx + ry;
            }
            SpriteVertex proto{};
            proto.color = color;
            proto.params = Vec4(kSpriteSoftDisc, 0, 1, 0);
            proto.rect = Vec4(size, size, 0, 0);
            PushQuad(pass.worldSprites, corners, {0, 0}, {1, 1}, proto);
        }
    }
}

void RenderSystem::DrawLines(CameraPass& pass) {
    // Lines: camera-facing strips, two triangles a segment.
    for (LineRenderer* lr : RenderRegistry<LineRenderer>::items()) {
        auto pts = lr->positions();
        if (pts.size() < 2) continue;
        if (!lr->useWorldSpace)
            for (Vec3& p : pts) p = lr->transform()->TransformPoint(p);
        if (lr->loop) pts.push_back(pts.front());
        size_t n = pts.size();
        std::vector<Vec3> sides(n);
        for (size_t i = 0; i < n; ++i) {
            Vec3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
            Vec3 side = math::Normalized(glm::cross(tangent, pts[i] - pass.position));
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            sides[i] = side * (math::LerpUnclamped(lr->startWidth, lr->endWidth, t) * 0.5f);
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            float t0 = static_cast<float>(i) / static_cast<float>(n - 1),
                  t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            Vec4 c0 = ToVec(Color::Lerp(lr->startColor, lr->endColor, t0));
            Vec4 c1 = ToVec(Color::Lerp(lr->startColor, lr->endColor, t1));
            LineVertex a{pts[i] - sides[i], c0}, b{pts[i] + sides[i], c0};
            LineVertex c{pts[i + 1] + sides[i + 1], c1}, d{pts[i + 1] - sides[i + 1], c1};
            pass.lines.insert(pass.lines.end(), {a, b, c, a, c, d});
        }
    }
}

void RenderSystem::DrawTexts(const CameraView& view, CameraPass& pass) {
    // World text.
    const Font& font = Font::Default();
    for (TextMesh* tm : RenderRegistry<TextMesh>::items()) {
        if (tm->text.empty()) continue;
        Transform* t = tm->transform();
        Mat4 m = t->localToWorldMatrix();
        if (tm->faceCamera) m = math::TRS(t->position(), view.rotation, t->lossyScale());
        Vec3 origin(m[3]);
        if (!view.frustum.Sphere(
                origin, tm->characterSize * static_cast<float>(tm->text.size()) * glm::length(Vec3(m[0]))))
            continue;
        ++stats_.texts;
        float size = tm->characterSize;
        Vec2 extent = font.Measure(tm->text, size);
        float firstBaseline = extent.y * 0.5f - font.Ascent(size);
        SpriteVertex proto{};
        proto.color = ToVec(tm->color);
        proto.outlineColor = ToVec(tm->outlineColor);
        proto.params =
            Vec4(kSpriteGlyph, std::min(tm->outlineWidth * Font::kBakeSize, Font::kSpread - 1.f), 1, 0);
        for (const GlyphQuad& g : font.Layout(tm->text, size, tm->alignment)) {
            Vec3 corners[4] = {Vec3(m * Vec4(g.min.x, g.min.y + firstBaseline, 0, 1)),
                               Vec3(m * Vec4(g.max.x, g.min.y + firstBaseline, 0, 1)),
                               Vec3(m * Vec4(g.max.x, g.max.y + firstBaseline, 0, 1)),
                               Vec3(m * Vec4(g.min.x, g.max.y + firstBaseline, 0, 1))};
            PushQuad(pass.text, corners, g.uvMin, g.uvMax, proto);
        }
    }
}

void RenderSystem::BuildOverlay() {
    DrawList2D& list = DrawList2D::Screen();
    onOverlay.Invoke(list);
    if (debugOverlayVisible) BuildDebugOverlay(list);
    stats_.overlayItems = static_cast<int>(list.size());
    const Font& font = Font::Default();
    for (const DrawList2D::Item& item : list.items()) {
        if (const Quad2D* q = std::get_if<Quad2D>(&item)) {
            Vec2 c = (q->min + q->max) * 0.5f, h = (q->max - q->min) * 0.5f;
            float a = q->rotationDegrees * math::kDeg2Rad;
            Vec2 ax(std::cos(a), std::sin(a)), ay(-std::sin(a), std::cos(a));
            Vec3 corners[4] = {Vec3(c - ax * h.x - ay * h.y, 0), Vec3(c + ax * h.x - ay * h.y, 0),
                               Vec3(c + ax * h.x + ay * h.y, 0), Vec3(c - ax * h.x + ay * h.y, 0)};
            SpriteVertex proto{};
            proto.color = ToVec(q->color);
            proto.params = Vec4(static_cast<float>(q->sprite), q->cornerRadius, std::clamp(q->fill, 0.f, 1.f),
                                static_cast<float>(q->fillMethod));
            proto.rect = Vec4(h * 2.f, 0, 0);
            proto.clip = q->clipRect;
            PushQuad(frame_.overlay, corners, {0, 0}, {1, 1}, proto);
        } else if (const Text2D* t = std::get_if<Text2D>(&item)) {
            if (t->text.empty()) continue;
            SpriteVertex proto{};
            proto.color = ToVec(t->color);
            proto.outlineColor = ToVec(t->outlineColor);
            float outline = t->size > 0 ? t->outlineWidth * Font::kBakeSize / t->size : 0.f;
            proto.params = Vec4(kSpriteGlyph, std::min(outline, Font::kSpread - 1.f), 1, 0);
            proto.clip = t->clipRect;
            for (const GlyphQuad& g : font.Layout(t->text, t->size, t->align)) {
                Vec3 corners[4] = {
                    Vec3(t->position + g.min, 0), Vec3(t->position.x + g.max.x, t->position.y + g.min.y, 0),
                    Vec3(t->position + g.max, 0), Vec3(t->position.x + g.min.x, t->position.y + g.max.y, 0)};
                PushQuad(frame_.overlay, corners, g.uvMin, g.uvMax, proto);
            }
        }
    }
    list.Clear();
}

std::string RenderSystem::DebugLine() const {
    char line[160];
    std::snprintf(line, sizeof line, "%.1f ms  %d draw calls  %zu objects  %d renderers  %d tris",
                  static_cast<double>(smoothedFrameMs_), lastDrawCalls_, engine_.objects().size(),
                  stats_.renderers, stats_.triangles);
    return line;
}

void RenderSystem::BuildDebugOverlay(DrawList2D& list) {
    const std::string line = DebugLine();
    // Narrow screens get smaller text rather than a cut line.
    const float room = static_cast<float>(Screen::width) - 16;
    const float wide = MeasureText(line, 18).x;
    const float textSize = wide > room && wide > 0 ? 18 * room / wide : 18;
    Vec2 size = MeasureText(line, textSize);
    float top = static_cast<float>(Screen::height) - 8;
    list.AddQuad({Vec2(4, top - size.y - 8), Vec2(12 + size.x, top), Color(0, 0, 0, 0.55f)});
    list.AddText({Vec2(8, top - 4 - Font::Default().Ascent(textSize)), line, textSize, Color(1, 1, 0.6f, 1)});
}

bool RenderSystem::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    return backend_->ReadPixels(rgba, width, height, error);
}

bool RenderSystem::CaptureScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadScreen(rgba, w, h, error)) return false;
    return WritePng(path, rgba, w, h, error);
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "no image to write";
        return false;
    }
    // Encoded in memory, then written through a temporary file created exclusively (so never
    // through a link planted at its name) and renamed over `path`.
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = path + ": cannot encode PNG";
        return false;
    }
    if (Status st = storage::AtomicWriteFile(path, png); !st) {
        error = path + ": cannot write PNG (" + st.ErrorMessage() + ")";
        return false;
    }
    return true;
}

}  // namespace tt
