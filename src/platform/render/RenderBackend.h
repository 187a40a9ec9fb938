#pragma once
// Draws a FrameData. The OpenGL backend needs a current GL 3.3 context (a Window); the null
// backend draws nothing and cannot read pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderFrame.h"

namespace tt {

/// A frame read back from the GPU: RGBA rows from the top.
struct ScreenImage {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

/// A camera's depth texture read back: values 0 (near plane) to 1 (far plane), rows from the top.
struct DepthImage {
    std::vector<float> depth;
    int width = 0, height = 0;
};

/// The texture unit a camera's depth texture is bound to while the rest of its pass draws.
inline constexpr int kDepthTextureUnit = 2;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const FrameData& frame) = 0;
    /// The last rendered frame, or why there is none.
    virtual Result<ScreenImage> ReadPixels() = 0;
    /// The depth texture camera pass `passIndex` of the last frame drew (it asked for one).
    virtual Result<DepthImage> ReadDepthTexture(size_t passIndex) = 0;
    virtual bool isNull() const = 0;
    /// Draw calls the last Render issued to the GPU (0 for the null backend).
    virtual int drawCallsIssued() const { return 0; }
    /// Shader programs the backend took from ShaderCache instead of compiling them.
    virtual int programsFromCache() const { return 0; }
};

std::unique_ptr<RenderBackend> MakeNullBackend();
/// Compiles the shaders; an error when the context lacks something.
Result<std::unique_ptr<RenderBackend>> MakeGlBackend();

}  // namespace tt
