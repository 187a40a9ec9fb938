/*
 * Stands in for a renderer where there is no GL context: frames are accepted and dropped, while
 * both read-back calls return an error instead of an empty image, and isNull() lets callers check
 * beforehand.
 */
#include "platform/render/RenderBackend.h"

namespace tt {

namespace {

class NullBackend final : public RenderBackend {
public:
    void Render(const FrameData&) override {}
    Result<ScreenImage> ReadPixels() override {
        return Error{
            "screen capture needs a window with a GL context (run with a display or under xvfb-run)"};
    }
    Result<DepthImage> ReadDepthTexture(size_t) override {
        return Error{"depth textures need a window with a GL context"};
    }
    bool isNull() const override { return true; }
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() {
    return std::make_unique<NullBackend>();
}

}  // namespace tt
