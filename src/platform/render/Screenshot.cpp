// Reading the drawn frame back and writing it as a PNG.

#include <string>

#include "platform/render/RenderSystem.h"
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

Result<ScreenImage> RenderSystem::ReadScreen() {
    return backend_->ReadPixels();
}

Result<DepthImage> RenderSystem::ReadDepthTexture(size_t passIndex) {
    return backend_->ReadDepthTexture(passIndex);
}

Status RenderSystem::CaptureScreenshot(const std::string& path) {
    Result<ScreenImage> image = ReadScreen();
    if (!image) return Error{image.ErrorMessage()};
    return WritePng(path, image.Value());
}

Status WritePng(const std::string& path, const ScreenImage& image) {
    const int width = image.width, height = image.height;
    if (width <= 0 || height <= 0 || image.rgba.size() != static_cast<size_t>(width) * height * 4)
        return Error{"no image to write"};
    // Encoded in memory, then written through a temporary file created exclusively (so never
    // through a link planted at its name) and renamed over `path`.
    std::vector<uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, image.rgba.data(), width * 4))
        return Error{path + ": cannot encode PNG"};
    if (Status st = storage::AtomicWriteFile(path, png); !st)
        return Error{path + ": cannot write PNG (" + st.ErrorMessage() + ")", false, st.TookEffect()};
    return Status::Ok();
}

}  // namespace tt
