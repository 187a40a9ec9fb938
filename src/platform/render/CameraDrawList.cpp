// One camera's draw list, built one kind of drawable at a time.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_access.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/FrameBuilding.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/render/WorldOverlay.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {

using framebuild::Frustum;
using framebuild::PushQuad;
using framebuild::ToVec;

namespace {

MaterialPtr& DefaultMaterial() {
    static MaterialPtr m = MakeMaterial(Color::White(), "Default");
    return m;
}

}  // namespace

// Fills the pass for one camera. Renderers and particles share the buckets, so both must be drawn
// between ResetBuckets and FlushBuckets, and the transparent batches can be sorted only after the
// flush. Lines, texts and overlay members skip the buckets and go to lists of their own.
// GatherOnTop has to run beforehand, or IsOnTop would not hold overlay members back from the world
// lists.
void RenderSystem::BuildCamera(const Camera& cam, CameraPass& pass) {
    pass.view = cam.viewMatrix();
    pass.projection = cam.projectionMatrix();
    pass.position = cam.transform()->position();
    pass.viewport = cam.pixelRect();
    pass.clearColor = cam.backgroundColor;
    pass.wantsDepthTexture = cam.depthTextureMode;
    const Quat camRot = cam.transform()->rotation();
    const Mat4 viewProjection = pass.projection * pass.view;
    CameraView view{Frustum(viewProjection), cam.transform()->forward(), camRot * Vec3(1, 0, 0),
                    camRot * Vec3(0, 1, 0), camRot};
    // The dot product of this row with (point, 1) is the point's clip w, which for a perspective
    // projection is its depth in front of the camera.
    view.wRow = glm::row(viewProjection, 3);
    // Pixels covered by one world unit at depth 1. At 60 degrees and 1080 pixels of height this is
    // 1.732 * 540, about 935, so a unit at depth 10 covers about 94.
    view.pixelsPerUnit = pass.projection[1][1] * pass.viewport.w * 0.5f;

    ResetBuckets();
    DrawRenderers(view, pass);
    DrawParticles(view, pass);
    FlushBuckets(pass.opaque, &pass.transparent);
    // Lower queues come first and, within a queue, farther batches first so that nearer ones blend
    // over them. The stable sort keeps ties in flush order, which avoids flicker between frames.
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(), [](const Batch& a, const Batch& b) {
        return a.renderQueue != b.renderQueue ? a.renderQueue < b.renderQueue : a.sortDepth > b.sortDepth;
    });

    DrawLines(pass);
    DrawTexts(view, pass);
    DrawOnTop(view, pass);
}

// Fills inst and returns true if the renderer has triangles and its bounding sphere touches the
// frustum. On false inst is untouched, and only a frustum miss counts as culled. The material is
// looked up after the cull, so hidden renderers add no entries to frame_.materials.
bool RenderSystem::InstanceOf(const MeshRenderer& r, const CameraView& view, InstanceData& inst,
                              Bounds& worldBounds) {
    const Mesh* mesh = r.mesh();
    if (!mesh || mesh->triangles().empty()) return false;
    const Mat4 m = r.localToWorldMatrix();
    worldBounds = mesh->bounds().Transformed(m);
    if (!view.frustum.Sphere(worldBounds.center, glm::length(worldBounds.extents))) {
        ++stats_.culled;
        return false;
    }
    const MaterialPtr& matPtr = r.sharedMaterial() ? r.sharedMaterial() : DefaultMaterial();
    inst.model = m;
    inst.material = MaterialIndex(*matPtr, r.receiveShadows);
    return true;
}

// Returns the material's position in frame_.materials, adding it on first use. The shadow flag is
// part of the key because it is stored in the entry, so a material used both ways gets two. The
// map must be cleared whenever that array is, or it would hand out stale positions. Changes made
// to a material after its entry exists do not reach that entry.
uint32_t RenderSystem::MaterialIndex(const Material& mat, bool receiveShadows) {
    auto [it, inserted] =
        materialIndex_.try_emplace({&mat, receiveShadows}, static_cast<uint32_t>(frame_.materials.size()));
    if (!inserted) return it->second;
    MaterialData& d = frame_.materials.emplace_back();
    d.color = ToVec(mat.color);
    d.emission = mat.IsKeywordEnabled("_EMISSION") ? mat.GetVector("_EmissionColor") : Vec4(0);
    // The w component carries the unlit flag, so this must follow the line above, which may have
    // put the emission colour's alpha there.
    d.emission.w = mat.IsKeywordEnabled("UNLIT") ? 1.f : 0.f;
    // The 0.35 applies only when _EdgeDarken is not set; an explicit 0 is kept.
    d.params =
        Vec4(mat.GetFloat("_EdgeWidth"), mat.HasFloat("_EdgeDarken") ? mat.GetFloat("_EdgeDarken") : 0.35f,
             receiveShadows ? 1.f : 0.f, 0.f);
    d.wind = mat.HasVector("_wind_dir") ? Vec4(Vec3(mat.GetVector("_wind_dir")), 0.f) : Vec4(0);
    return it->second;
}

void RenderSystem::DrawRenderers(const CameraView& view, CameraPass& pass) {
    // The small lift keeps the blob quads from z-fighting with ground at that height. One height
    // serves the whole scene; the ground below each object is not looked up.
    const float blobY = RenderSettings::blobShadowHeight + 0.01f;
    for (MeshRenderer* r : RenderRegistry<MeshRenderer>::items()) {
        if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        if (IsOnTop(r)) continue;
        InstanceData inst;
        Bounds wb;
        if (!InstanceOf(*r, view, inst, wb)) continue;
        const Material& mat = r->sharedMaterial() ? *r->sharedMaterial() : *DefaultMaterial();
        // The mesh comes from ForPixels and depends on the size on screen, so two renderers with
        // the same mesh can land in different buckets.
        Bucket& b = BucketFor(&r->mesh()->ForPixels(view.PixelsAcross(wb)), mat.blend, mat.renderQueue);
        // The first instance sets the depth for the whole bucket, measured along the view
        // direction. Later instances join it without changing where the batch sorts.
        if (b.count == 0) b.sortDepth = glm::dot(wb.center - pass.position, view.forward);
        AddInstance(b) = inst;
        ++stats_.renderers;

        // Reached only by renderers that passed the cull, so a blob disappears together with its
        // object.
        if (r->blobShadowRadius > 0) {
            Vec3 p = r->transform()->position();
            float s = r->blobShadowRadius;
            Vec3 corners[4] = {{p.x - s, blobY, p.z - s},
                               {p.x + s, blobY, p.z - s},
                               {p.x + s, blobY, p.z + s},
                               {p.x - s, blobY, p.z + s}};
            SpriteQuad proto{};
            proto.color = Vec4(0, 0, 0, RenderSettings::blobShadowStrength);
            proto.params = Vec4(kSpriteSoftDisc, 0, 1, 0);
            proto.rect = Vec4(2 * s, 2 * s, 0, 0);
            PushQuad(pass.worldSprites, corners, {0, 0}, {1, 1}, proto);
        }
    }
}

// Draws each visible particle either as a cube instance or as a sprite quad; a decal is a quad
// even in Cube mode. The cube mesh is static so that its pointer, part of the bucket key, stays
// the same and cubes with equal blend share a bucket.
void RenderSystem::DrawParticles(const CameraView& view, CameraPass& pass) {
    // Particles: cubes join the instanced batches, billboards and decals are sprites.
    static const MeshPtr cube = primitives::Box();
    for (ParticleSystem* ps : RenderRegistry<ParticleSystem>::items()) {
        const bool local = ps->simulationSpace == ParticleSimulationSpace::Local;
        const Mat4& toWorld = ps->transform()->localToWorldMatrix();
        for (const Particle& p : ps->particles()) {
            float life = p.age / p.lifetime;
            // Scales from 1 at birth to sizeOverLifetime at the end: with 0.5, a particle halfway
            // through its life has 0.75 of its size.
            float size = p.size * math::LerpUnclamped(1.f, ps->sizeOverLifetime, life);
            Vec4 color = ToVec(p.color);
            // Alpha stays full for the first two thirds of the life, then falls linearly to zero;
            // at 0.9 it is multiplied by 0.3.
            if (ps->fadeOut) color.a *= std::clamp((1.f - life) * 3.f, 0.f, 1.f);
            // Only the position goes through the matrix. Size and rotation are used as they are,
            // so the object's scale spreads local particles without enlarging them.
            Vec3 pos = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
            if (!view.frustum.Sphere(pos, size)) continue;
            ++stats_.particles;
            if (ps->renderMode == ParticleRenderMode::Cube && !p.isDecal) {
                InstanceData& inst = AddInstance(BucketFor(
                    cube.get(), ps->blend == BlendMode::Opaque ? BlendMode::Opaque : ps->blend, 3000));
                inst.model = math::TRS(pos, math::Euler(p.rotation), Vec3(size));
                // Each cube has its own colour and so its own material entry, bypassing
                // MaterialIndex. The index is the array size before the push.
                inst.material = static_cast<uint32_t>(frame_.materials.size());
                frame_.materials.push_back({color, Vec4(0), Vec4(0), Vec4(0)});
                continue;
            }
            float h = size * 0.5f;
            Vec3 corners[4];
            if (p.isDecal) {
                // Decals lie flat in the x-z plane, raised slightly so they do not z-fight with
                // the surface below.
                Vec3 d = pos + Vec3(0, 0.005f, 0);
                corners[0] = d + Vec3(-h, 0, -h);
                corners[1] = d + Vec3(h, 0, -h);
                corners[2] = d + Vec3(h, 0, h);
                corners[3] = d + Vec3(-h, 0, h);
            } else {
                // Turns the camera's right and up axes within the view plane, so the quad rolls
                // yet still faces the camera. At 90 degrees rx points along up and ry along minus
                // right.
                float roll = p.rotation.z * math::kDeg2Rad;
                Vec3 rx = (view.right * std::cos(roll) + view.up * std::sin(roll)) * h;
                Vec3 ry = (view.up * std::cos(roll) - view.right * std::sin(roll)) * h;
                corners[0] = pos - rx - ry;
                corners[1] = pos + rx - ry;
                corners[2] = pos + rx + ry;
                corners[3] = pos - rx + ry;
            }
            SpriteQuad proto{};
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
        // A copy, so that moving the points to world space and closing the loop leaves the
        // component's own points alone.
        auto pts = lr->positions();
        if (pts.size() < 2) continue;
        if (!lr->useWorldSpace)
            for (Vec3& p : pts) p = lr->transform()->TransformPoint(p);
        // Must come before n is taken, so that the closing segment gets a side vector and a share
        // of the width and colour ramps.
        if (lr->loop) pts.push_back(pts.front());
        size_t n = pts.size();
        std::vector<Vec3> sides(n);
        for (size_t i = 0; i < n; ++i) {
            // Inner points use the direction from the previous to the next point, which lets
            // neighbouring segments share an edge at the joint. The index clamps make the end
            // points use their single segment.
            Vec3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
            // Perpendicular to both the line and the direction to the eye, which turns the flat
            // side of the strip to the camera.
            Vec3 side = math::Normalized(glm::cross(tangent, pts[i] - pass.position));
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            // Half the width goes to each side: from 0.2 to 0.4, the middle point gets 0.15. The
            // ramp runs by point index and not by length, so unevenly spaced points stretch it.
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

// Appends one quad per laid out glyph to out. Returns false, leaving out unchanged, if the text is
// empty or outside the frustum.
bool RenderSystem::AppendText(const TextMesh& tm, const CameraView& view, std::vector<SpriteQuad>& out) {
    if (tm.text.empty()) return false;
    const Font& font = Font::Default();
    Transform* t = tm.transform();
    Mat4 m = t->localToWorldMatrix();
    // Takes the camera's rotation in place of the object's own but keeps its position and scale.
    if (tm.faceCamera) m = math::TRS(t->position(), view.rotation, t->lossyScale());
    Vec3 origin(m[3]);
    // The radius allows a full character size per character along the scaled x axis: 10 characters
    // of size 0.5 at scale 2 give 10. This is cheap enough to run before any measuring.
    if (!view.frustum.Sphere(origin,
                             tm.characterSize * static_cast<float>(tm.text.size()) * glm::length(Vec3(m[0]))))
        return false;
    float size = tm.characterSize;
    Vec2 extent = font.Measure(tm.text, size);
    // Centres the block vertically on the origin: with height 1 and ascent 0.8 the first baseline
    // is at -0.3, which puts the top at 0.5.
    float firstBaseline = extent.y * 0.5f - font.Ascent(size);
    SpriteQuad proto{};
    proto.color = ToVec(tm.color);
    proto.outlineColor = ToVec(tm.outlineColor);
    proto.params = Vec4(kSpriteGlyph, std::min(tm.outlineWidth * Font::kBakeSize, Font::kSpread - 1.f), 1, 0);
    for (const GlyphQuad& g : font.Layout(tm.text, size, tm.alignment)) {
        Vec3 corners[4] = {Vec3(m * Vec4(g.min.x, g.min.y + firstBaseline, 0, 1)),
                           Vec3(m * Vec4(g.max.x, g.min.y + firstBaseline, 0, 1)),
                           Vec3(m * Vec4(g.max.x, g.max.y + firstBaseline, 0, 1)),
                           Vec3(m * Vec4(g.min.x, g.max.y + firstBaseline, 0, 1))};
        PushQuad(out, corners, g.uvMin, g.uvMax, proto);
    }
    ++stats_.texts;
    return true;
}

void RenderSystem::DrawTexts(const CameraView& view, CameraPass& pass) {
    for (TextMesh* tm : RenderRegistry<TextMesh>::items())
        if (!IsOnTop(tm)) AppendText(*tm, view, pass.text);
}

// Collects the renderers and texts under each WorldOverlay. The groups are what DrawOnTop draws;
// the flat member list is what IsOnTop searches to keep them out of the world lists. Groups hold
// raw pointers, so this must run again after objects are destroyed and before the next camera is
// built.
void RenderSystem::GatherOnTop() {
    onTopGroups_.clear();
    onTopMembers_.clear();
    for (WorldOverlay* marker : RenderRegistry<WorldOverlay>::items()) {
        OnTopGroup group{marker, {}, {}};
        // Only what the world pass would draw: enabled, on active objects.
        for (MeshRenderer* r : marker->gameObject()->GetComponentsInChildren<MeshRenderer>())
            if (r->enabled() && r->shadowCastingMode != ShadowCastingMode::ShadowsOnly)
                group.renderers.push_back(r);
        for (TextMesh* t : marker->gameObject()->GetComponentsInChildren<TextMesh>())
            if (t->enabled()) group.texts.push_back(t);
        onTopMembers_.insert(onTopMembers_.end(), group.renderers.begin(), group.renderers.end());
        onTopMembers_.insert(onTopMembers_.end(), group.texts.begin(), group.texts.end());
        onTopGroups_.push_back(std::move(group));
    }
    // Sorted by address, as both unique and the binary search in IsOnTop need.
    std::sort(onTopMembers_.begin(), onTopMembers_.end());
    // A marker inside another's subtree would draw its members twice.
    onTopMembers_.erase(std::unique(onTopMembers_.begin(), onTopMembers_.end()), onTopMembers_.end());
}

bool RenderSystem::IsOnTop(const Component* c) const {
    return !onTopMembers_.empty() && std::binary_search(onTopMembers_.begin(), onTopMembers_.end(), c);
}

// Draws the groups by ascending marker order, then from far to near. Each renderer gets a draw of
// its own instead of a shared bucket, since batching would break the sequence of meshes and texts.
void RenderSystem::DrawOnTop(const CameraView& view, CameraPass& pass) {
    if (onTopGroups_.empty()) return;
    std::vector<std::pair<float, const OnTopGroup*>> order;
    order.reserve(onTopGroups_.size());
    // The pointers refer into onTopGroups_, which must not change until the loop below is done.
    for (const OnTopGroup& g : onTopGroups_)
        order.emplace_back(glm::dot(g.marker->transform()->position() - pass.position, view.forward), &g);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.second->marker->order != b.second->marker->order)
            return a.second->marker->order < b.second->marker->order;
        return a.first > b.first;
    });
    std::vector<const Component*> drawn;  // a member of nested markers draws once, with the first
    auto firstTime = [&](const Component* c) {
        if (std::find(drawn.begin(), drawn.end(), c) != drawn.end()) return false;
        drawn.push_back(c);
        return true;
    };
    for (const auto& [depth, group] : order) {
        for (const MeshRenderer* r : group->renderers) {
            InstanceData inst;
            Bounds wb;
            if (!firstTime(r) || !InstanceOf(*r, view, inst, wb)) continue;
            const Material& mat = r->sharedMaterial() ? *r->sharedMaterial() : *DefaultMaterial();
            OnTopDraw d;
            d.batch.mesh = r->mesh();
            d.batch.blend = mat.blend;
            d.batch.renderQueue = mat.renderQueue;
            // Read before the push, so it is the index of the instance added below.
            d.batch.firstInstance = static_cast<uint32_t>(frame_.instances.size());
            d.batch.instanceCount = 1;
            d.batch.sortDepth = depth;
            frame_.instances.push_back(inst);
            stats_.triangles += static_cast<int>(r->mesh()->triangles().size() / 3);
            ++stats_.renderers;
            pass.onTop.push_back(d);
        }
        for (const TextMesh* t : group->texts) {
            if (!firstTime(t)) continue;
            const auto first = static_cast<uint32_t>(pass.onTopText.size());
            if (!AppendText(*t, view, pass.onTopText)) continue;
            // The batch is left without instances, and an instanceCount of 0 is how the merge test
            // below tells a text draw from a mesh draw. Text quads can be merged only while no
            // mesh draw comes between them.
            OnTopDraw d;
            d.firstQuad = first;
            d.quadCount = static_cast<uint32_t>(pass.onTopText.size()) - first;
            // Texts of one group in a row share one draw.
            if (!pass.onTop.empty() && pass.onTop.back().batch.instanceCount == 0 &&
                pass.onTop.back().firstQuad + pass.onTop.back().quadCount == first)
                pass.onTop.back().quadCount += d.quadCount;
            else
                pass.onTop.push_back(d);
        }
    }
}

}  // namespace tt
