#pragma once
// Draws a FrameData. The OpenGL backend needs a current GL 3.3 context (a Window); the null
// backend draws nothing and cannot read pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderFrame.h"

namespace tt {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const FrameData& frame) = 0;
    /// The last rendered frame as RGBA rows from the top; false with `error` when unavailable.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) = 0;
    virtual bool isNull() const = 0;
    /// Draw calls the last Render issued to the GPU (0 for the null backend).
    virtual int drawCallsIssued() const { return 0; }
};

std::unique_ptr<RenderBackend> MakeNullBackend();
/// Compiles the shaders; an error when the context lacks something.
Result<std::unique_ptr<RenderBackend>> MakeGlBackend();

}  // namespace tt
