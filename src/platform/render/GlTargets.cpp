// The frame's colour and depth targets (multisampled when asked) and reading them back.

#include <algorithm>
#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"

namespace tt::gl {

// Deletes only the names that are not zero, then zeroes them all. The zeroes matter: EnsureTargets
// and ReadPixels take a zero resolveFbo_ to mean that no targets exist.
void GlBackend::FreeTargets() {
    GLuint fbos[] = {msaaFbo_, resolveFbo_};
    for (GLuint fbo : fbos)
        if (fbo) glDeleteFramebuffers(1, &fbo);
    GLuint rbs[] = {msaaColor_, msaaDepth_, resolveColor_, resolveDepth_};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = resolveDepth_ = 0;
}

void GlBackend::EnsureTargets(int w, int h) {
    // Settings of 0 and 1 both become 0, so switching between them does not rebuild anything.
    int samples = RenderSettings::antiAliasing > 1 ? RenderSettings::antiAliasing : 0;
    if (w == width_ && h == height_ && samples == samples_ && resolveFbo_) return;
    FreeTargets();
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Keeps the count asked for, not the clamped one. With 8 asked and a limit of 4, storing 4
    // would make the early return above fail on every call.
    samples_ = samples;
    int use = std::min(samples, static_cast<int>(maxSamples));
    // Builds one frame buffer with RGBA8 colour and 24-bit depth at width_ by height_; s = 0 gives
    // plain single-sample storage. An incomplete result is logged and its names are kept.
    auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render: frame buffer incomplete");
    };
    // Without multisampling msaaFbo_ stays 0, as FreeTargets left it.
    if (use > 1) makeTarget(msaaFbo_, msaaColor_, msaaDepth_, use);
    // Made in either case, because glReadPixels cannot read a multisampled frame buffer and
    // ReadPixels reads this one.
    makeTarget(resolveFbo_, resolveColor_, resolveDepth_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Result<ScreenImage> GlBackend::ReadPixels() {
    if (!resolveFbo_) return Error{"nothing has been drawn yet"};
    ScreenImage image;
    const int w = image.width = width_;
    const int h = image.height = height_;
    std::vector<uint8_t>& rgba = image.rgba;
    // Widened to size_t before multiplying, so the byte count is not computed in int.
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first and the image wants the top row first: with h = 3, row 0 is
    // copied from raw row 2 and row 2 from raw row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    // Whatever alpha drawing left in the target is replaced, so the image is fully opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return image;
}

}  // namespace tt::gl
