#pragma once
// What one frame draws, built on the CPU from the scene by RenderSystem and handed to a backend
// (OpenGL or null). Both backends see the same data, so headless runs keep the same figures.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tt {

/// What a material gives its instances: one entry a material (and shadow choice) a frame, and one
/// a particle cube, whose colour is its own.
struct MaterialData {
    Vec4 color;
    Vec4 emission;  // rgb emission, w = 1 for unlit
    Vec4 params;    // x edge width, y edge darkening, z receives shadows, w unused
    Vec4 wind{0};   // xyz the material's "_wind_dir" (zero: still), w unused
};

/// Per-instance data of an instanced draw (uploaded as vertex attributes). The material's part
/// is shared through FrameData::materials: an army's thousands of limbs share a handful.
struct InstanceData {
    Mat4 model;
    uint32_t material = 0;  // into FrameData::materials
};

/// Renderers sharing a mesh and blend mode: one instanced draw call.
struct Batch {
    const Mesh* mesh = nullptr;
    BlendMode blend = BlendMode::Opaque;
    int renderQueue = 2000;
    uint32_t firstInstance = 0;  // into FrameData::instances
    uint32_t instanceCount = 0;
    float sortDepth = 0;  // view depth of the first instance (transparent order)
};

/// One quad of screen-space and world-space sprites and text (one shader draws all of them), drawn
/// as two triangles over its corners: bottom-left, bottom-right, top-right, top-left. One record a
/// quad rather than six vertices: an army's blob shadows and puffs are tens of thousands of quads.
struct SpriteQuad {
    Vec3 corners[4];
    Vec4 uv;  // xy at the first corner, zw at the third
    Vec4 color;
    Vec4 outlineColor;
    Vec4 params;  // x sprite id (-1 glyph, 100 soft disc), y corner radius px / outline (atlas px), z fill, w
                  // fill method
    Vec4 rect;    // xy quad size (pixels or world units); zw unused
    Vec4 clip;    // x, y, w, h in window pixels; all zero = none
};

struct LineVertex {
    Vec3 position;
    Vec4 color;
};

inline constexpr float kSpriteGlyph = -1.f;
inline constexpr float kSpriteSoftDisc = 100.f;

/// One draw of the on-top stage: a batch (instanceCount > 0) or a run of CameraPass::onTopText.
struct OnTopDraw {
    Batch batch;
    uint32_t firstQuad = 0, quadCount = 0;
};

struct CameraPass {
    Mat4 view{1}, projection{1};
    Vec3 position{0};
    Vec4 viewport{0};  // pixels
    Color clearColor;
    /// The camera asked for a depth texture (Camera::depthTextureMode).
    bool wantsDepthTexture = false;
    std::vector<Batch> opaque;
    std::vector<Batch> transparent;        // far to near
    std::vector<SpriteQuad> worldSprites;  // blob shadows, billboard particles, decals
    std::vector<LineVertex> lines;         // triangles
    std::vector<SpriteQuad> text;          // world text glyphs
    /// Objects marked WorldOverlay, drawn after all of the above with the depth test off.
    std::vector<OnTopDraw> onTop;
    std::vector<SpriteQuad> onTopText;

    /// Empties the lists and keeps their room, so that a pass reused frame after frame does not
    /// allocate an army's megabytes again each time.
    void ClearLists() {
        opaque.clear();
        transparent.clear();
        worldSprites.clear();
        lines.clear();
        text.clear();
        onTop.clear();
        onTopText.clear();
    }
};

struct FrameData {
    int width = 0, height = 0;
    Vec3 lightDirection{0, -1, 0};  // the way the light travels
    Color lightColor{0, 0, 0, 1};
    Color ambient;
    /// Fog colour in rgb; a = 1 when fog is on, 0 when off.
    Color fogColor{0, 0, 0, 0};
    float fogStart = 0, fogEnd = 1;
    float shadowStrength = 0;
    /// Scaled game seconds, for animated materials (the wind's sway).
    float time = 0;
    bool shadows = false;
    Mat4 lightViewProjection{1};
    std::vector<Batch> shadowCasters;
    std::vector<CameraPass> cameras;
    std::vector<InstanceData> instances;
    std::vector<MaterialData> materials;
    std::vector<SpriteQuad> overlay;
};

/// Figures of the last frame, shown by the debug overlay.
struct RenderStats {
    int drawCalls = 0;
    int batches = 0;
    int renderers = 0;  // mesh renderers drawn (after culling), all cameras
    int culled = 0;
    int triangles = 0;
    int particles = 0;
    int texts = 0;
    int overlayItems = 0;
    float frameMilliseconds = 0;
    float cpuMilliseconds = 0;  // building the frame data
};

}  // namespace tt
