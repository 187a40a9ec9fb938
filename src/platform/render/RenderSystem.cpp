/*
 * Turns the scene into one FrameData each frame and hands it to the backend. The engine's Render
 * hook calls RenderNow, which times the frame, runs BuildFrame and then draws. Instances are
 * gathered into buckets by mesh and blend mode: ResetBuckets opens a pass, BucketFor and
 * AddInstance fill it, and FlushBuckets turns it into batches. All passes append to the same
 * instance array, so a batch is just a range of it.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilding.h"
#include "platform/render/Light.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

namespace tt {

namespace {

RenderSystem* gCurrent = nullptr;

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Window* window) : engine_(engine) {
    if (window) {
        auto made = MakeGlBackend();
        if (made)
            backend_ = std::move(made.Value());
        else
            Log::Error("render: " + made.ErrorMessage() + "; drawing nothing");
    }
    // Reached without a window or after a failed GL start, so backend_ is set from here on.
    if (!backend_) backend_ = MakeNullBackend();
    hook_ = engine_.AddHook(FramePhase::Render, [this] { RenderNow(); });
    gCurrent = this;
}

RenderSystem::~RenderSystem() {
    engine_.RemoveHook(hook_);
    // A later RenderSystem may have taken over as the current one; it must stay.
    if (gCurrent == this) gCurrent = nullptr;
}

RenderSystem* RenderSystem::Current() {
    return gCurrent;
}

void RenderSystem::RenderNow() {
    auto now = std::chrono::steady_clock::now();
    if (lastFrameTime_.time_since_epoch().count() != 0) {
        float ms = std::chrono::duration<float, std::milli>(now - lastFrameTime_).count();
        // The first interval is taken as it is; later ones count a tenth, so 16 ms followed by 26
        // ms shows 17.
        smoothedFrameMs_ = smoothedFrameMs_ == 0 ? ms : smoothedFrameMs_ * 0.9f + ms * 0.1f;
    }
    lastFrameTime_ = now;
    if (!buildsFrames()) {
        // Emptied even though nothing is drawn, or its entries would pile up from frame to frame.
        DrawList2D::Screen().Clear();
        return;
    }

    BuildFrame();
    // Written after BuildFrame, which resets the stats.
    stats_.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - now).count();
    stats_.frameMilliseconds = smoothedFrameMs_;
    backend_->Render(frame_);
    // The null backend issues no calls, so the figure estimated by BuildFrame stands in.
    lastDrawCalls_ = backend_->isNull() ? stats_.drawCalls : backend_->drawCallsIssued();
}

// Zeroes the counts but keeps the buckets, which are reused from pass to pass. passStart_ marks
// where this pass's instances begin.
void RenderSystem::ResetBuckets() {
    for (Bucket& b : buckets_) b.count = 0;
    passStart_ = frame_.instances.size();
    passBuckets_.clear();
}

RenderSystem::Bucket& RenderSystem::BucketFor(const Mesh* mesh, BlendMode blend, int queue) {
    // Opaque entries ignore the queue, so one mesh in several queues still makes a single batch.
    // The returned reference lasts only until the next call, which may grow buckets_.
    BatchKey key{mesh->id(), static_cast<int>(blend), blend == BlendMode::Opaque ? 0 : queue};
    auto [it, inserted] = bucketIndex_.try_emplace(key, buckets_.size());
    if (inserted) buckets_.push_back({});
    Bucket& b = buckets_[it->second];
    b.mesh = mesh;
    b.blend = blend;
    b.queue = key.queue;
    return b;
}

InstanceData& RenderSystem::AddInstance(Bucket& b) {
    ++b.count;
    // Stores the bucket's position, so `b` must be an element of buckets_. Entry k belongs to
    // instance passStart_ + k; an instance added any other way during a pass would break that
    // match.
    passBuckets_.push_back(static_cast<uint32_t>(&b - buckets_.data()));
    framebuild::RoomForOne(frame_.instances);
    return frame_.instances.emplace_back();
}

// A counting sort in place. If instances 0 and 2 went to bucket 0 and instance 1 to bucket 1, the
// ranges start at 0 and 2, the targets become 0, 2, 1, and one swap finishes the order. Without a
// `transparent` list every batch goes to `opaque`.
void RenderSystem::FlushBuckets(std::vector<Batch>& opaque, std::vector<Batch>* transparent) {
    // Each bucket's range, in bucket order; its instances keep the order they came in.
    std::vector<uint32_t> next(buckets_.size());
    auto at = static_cast<uint32_t>(passStart_);
    for (size_t i = 0; i < buckets_.size(); ++i) {
        Bucket& b = buckets_[i];
        if (b.count == 0) continue;
        next[i] = at;
        Batch batch;
        batch.mesh = b.mesh;
        batch.blend = b.blend;
        batch.renderQueue = b.queue;
        batch.firstInstance = at;
        batch.instanceCount = b.count;
        batch.sortDepth = b.sortDepth;
        at += b.count;
        stats_.triangles += static_cast<int>(b.mesh->triangles().size() / 3 * b.count);
        if (b.blend == BlendMode::Opaque || !transparent)
            opaque.push_back(batch);
        else
            transparent->push_back(batch);
        b.count = 0;
    }
    // Where each instance goes, then the permutation applied by following its cycles.
    for (uint32_t& to : passBuckets_) to = next[to]++ - static_cast<uint32_t>(passStart_);
    InstanceData* inst = frame_.instances.data() + passStart_;
    for (uint32_t i = 0; i < passBuckets_.size(); ++i)
        while (passBuckets_[i] != i) {
            // Kept in a local because the second swap overwrites the entry it was read from. Each
            // swap puts one instance in its final place, so the work stays linear.
            const uint32_t to = passBuckets_[i];
            std::swap(inst[i], inst[to]);
            std::swap(passBuckets_[i], passBuckets_[to]);
        }
    passBuckets_.clear();
    // Buckets of meshes that are gone would pile up (and a freed mesh's id never returns).
    if (buckets_.size() > 512) {
        // Both go together, as the index holds positions in buckets_.
        bucketIndex_.clear();
        buckets_.clear();
    }
}

void RenderSystem::BuildFrame() {
    stats_ = {};
    frame_.width = Screen::width;
    frame_.height = Screen::height;
    frame_.shadowCasters.clear();
    frame_.instances.clear();
    frame_.materials.clear();
    // Cleared along with the materials, so that no index survives from the previous frame.
    materialIndex_.clear();
    frame_.overlay.clear();

    Light* light = Light::main();
    frame_.ambient = RenderSettings::ambientLight;
    frame_.time = Time::time;
    frame_.fogColor = RenderSettings::fogColor;
    frame_.fogColor.a = RenderSettings::fog ? 1.f : 0.f;
    frame_.fogStart = RenderSettings::fogStartDistance;
    // Keeps the fog range above zero even when both distances are equal.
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

    // Sorts a copy: each camera remembers its place in the registry, and reordering the registry
    // itself would make Remove take out the wrong one. Cameras of equal depth keep their registry
    // order.
    std::vector<Camera*> cams = RenderRegistry<Camera>::items();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Camera* mainCam = Camera::main();
    // Shadows are built once for the frame, around the main camera or else the one of lowest
    // depth, and not for each camera.
    if (frame_.shadows) BuildShadows(mainCam ? mainCam : (cams.empty() ? nullptr : cams.front()));
    GatherOnTop();
    frame_.cameras.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) {
        frame_.cameras[i].ClearLists();
        BuildCamera(*cams[i], frame_.cameras[i]);
    }
    BuildOverlay();

    // One call for each batch or on-top draw and one for each sprite, line or text list in use: 3
    // shadow batches, 7 camera batches, world sprites, text and an overlay make 13.
    int calls = static_cast<int>(frame_.shadowCasters.size());
    for (const CameraPass& p : frame_.cameras) {
        calls += static_cast<int>(p.opaque.size() + p.transparent.size());
        calls += !p.worldSprites.empty() + !p.lines.empty() + !p.text.empty();
        calls += static_cast<int>(p.onTop.size());
        stats_.batches += static_cast<int>(p.opaque.size() + p.transparent.size());
    }
    calls += !frame_.overlay.empty();
    stats_.drawCalls = calls;
}

}  // namespace tt
