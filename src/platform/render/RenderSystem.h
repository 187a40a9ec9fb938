#pragma once
// The renderer of one Engine. Constructing it installs a FramePhase::Render hook that builds the
// frame from every enabled camera, mesh renderer, particle system, line renderer, world text and
// the screen overlay (DrawList2D::Screen() plus onOverlay), then draws it with OpenGL (when a
// window is given) or with the null backend (headless: no pixels, and no frame unless
// buildHeadlessFrames asks for the same bookkeeping). The hook is
// removed when the RenderSystem is destroyed; destroy it before the Engine.

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/Bounds.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

namespace tt {

class Engine;
class Window;
class Camera;
class Component;
class MeshRenderer;
class TextMesh;
class WorldOverlay;

class RenderSystem {
public:
    /// `window` null: null renderer. Otherwise its GL context must be current.
    RenderSystem(Engine& engine, Window* window);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The live render system, or null.
    static RenderSystem* Current();

    /// Builds and draws a frame now (the Render hook calls this).
    void RenderNow();
    const FrameData& lastFrame() const { return frame_; }
    const RenderStats& stats() const { return stats_; }
    bool isHeadless() const { return backend_->isNull(); }
    /// Shader programs taken from the program cache when the backend started.
    int programsFromCache() const { return backend_->programsFromCache(); }
    /// Headless frames are built only when asked (to inspect them); nothing would draw them.
    bool buildHeadlessFrames = false;
    /// Whether the Render hook builds a frame: always with a window.
    bool buildsFrames() const { return !isHeadless() || buildHeadlessFrames; }

    /// Writes the last drawn frame as a PNG (written to a temporary file, then renamed).
    Status CaptureScreenshot(const std::string& path);
    /// The last drawn frame as RGBA rows from the top.
    Result<ScreenImage> ReadScreen();
    /// The depth texture of the last frame's camera pass `passIndex` (cameras in drawing order),
    /// drawn only for a camera whose depthTextureMode is on.
    Result<DepthImage> ReadDepthTexture(size_t passIndex);

    /// Frame time, draw calls and objects in the top-left corner (the program toggles it).
    bool debugOverlayVisible = false;
    /// The overlay's line: smoothed frame time, the draw calls the backend issued for the last
    /// drawn frame (as counted when it draws nothing), objects, renderers and triangles.
    std::string DebugLine() const;
    /// Runs while the overlay is being built, after DrawList2D::Screen()'s items.
    Event<DrawList2D&> onOverlay;

private:
    void BuildFrame();
    void BuildCamera(const Camera& cam, CameraPass& pass);
    // The camera's draw list, one kind of drawable at a time.
    struct CameraView;
    void DrawRenderers(const CameraView& view, CameraPass& pass);
    void DrawParticles(const CameraView& view, CameraPass& pass);
    void DrawLines(CameraPass& pass);
    void DrawTexts(const CameraView& view, CameraPass& pass);
    void DrawOnTop(const CameraView& view, CameraPass& pass);
    // The frame's entry of a material as drawn with or without received shadows.
    uint32_t MaterialIndex(const Material& mat, bool receiveShadows);
    struct MaterialKey {
        const Material* material;
        bool receiveShadows;
        bool operator==(const MaterialKey&) const = default;
    };
    struct MaterialKeyHash {
        size_t operator()(const MaterialKey& k) const {
            return std::hash<const void*>()(k.material) * 2 + static_cast<size_t>(k.receiveShadows);
        }
    };
    std::unordered_map<MaterialKey, uint32_t, MaterialKeyHash> materialIndex_;
    // A renderer's instance, or false when it draws nothing in this view.
    bool InstanceOf(const MeshRenderer& r, const CameraView& view, InstanceData& inst, Bounds& worldBounds);
    // A text's glyph quads appended to `out`, or false when it draws nothing in this view.
    bool AppendText(const TextMesh& tm, const CameraView& view, std::vector<SpriteQuad>& out);
    // The WorldOverlay objects and what they draw, gathered once a frame.
    void GatherOnTop();
    struct OnTopGroup {
        const WorldOverlay* marker;
        std::vector<const MeshRenderer*> renderers;
        std::vector<const TextMesh*> texts;
    };
    std::vector<OnTopGroup> onTopGroups_;
    std::vector<const Component*> onTopMembers_;  // sorted, for the world pass to skip
    bool IsOnTop(const Component* c) const;
    void BuildShadows(const Camera* mainCam);
    void BuildOverlay();
    void BuildDebugOverlay(DrawList2D& list);

    Engine& engine_;
    int hook_ = 0;
    std::unique_ptr<RenderBackend> backend_;
    FrameData frame_;
    RenderStats stats_;
    std::chrono::steady_clock::time_point lastFrameTime_{};
    float smoothedFrameMs_ = 0;
    int lastDrawCalls_ = 0;

    // Batch building scratch, reused frame to frame.
    struct BatchKey {
        uint64_t mesh;
        int blend;
        int queue;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const {
            return std::hash<uint64_t>()(k.mesh * 31 + static_cast<uint64_t>(k.blend * 7 + k.queue));
        }
    };
    // A pass appends its instances to the frame in scene order, each noting its bucket; the
    // flush then groups them by bucket in place (stable), so no second copy is ever held.
    struct Bucket {
        const Mesh* mesh = nullptr;
        BlendMode blend = BlendMode::Opaque;
        int queue = 2000;
        uint32_t count = 0;
        float sortDepth = 0;
    };
    std::unordered_map<BatchKey, size_t, BatchKeyHash> bucketIndex_;
    std::vector<Bucket> buckets_;
    size_t passStart_ = 0;               // the pass's first instance in frame_.instances
    std::vector<uint32_t> passBuckets_;  // the bucket of each, then where it goes
    void ResetBuckets();
    Bucket& BucketFor(const Mesh* mesh, BlendMode blend, int queue);
    InstanceData& AddInstance(Bucket& b);
    void FlushBuckets(std::vector<Batch>& opaque, std::vector<Batch>* transparent);
};

/// Writes RGBA rows (top first) as a PNG through a temporary file.
Status WritePng(const std::string& path, const ScreenImage& image);

}  // namespace tt
