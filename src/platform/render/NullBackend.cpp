#include "platform/render/RenderBackend.h"

namespace tt {

namespace {

class NullBackend final : public RenderBackend {
public:
    void Render(const FrameData&) override {}
    bool ReadPixels(std::vector<uint8_t>&, int&, int&, std::string& error) override {
        error = "screen capture needs a window with a GL context (run with a display or under xvfb-run)";
        return false;
    }
    bool isNull() const override { return true; }
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() {
    return std::make_unique<NullBackend>();
}

}  // namespace tt
