// Depth textures of the cameras that ask for one: the camera's depth after its opaque pass,
// copied into a texture the rest of its pass can sample (texture unit kDepthTextureUnit).
// Nothing is allocated or copied for cameras that do not ask.

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlBackend.h"

namespace tt::gl {

// Resetting to the defaults sets the names to zero and frame to -1, so the slot reads as empty and
// can be filled again.
void GlBackend::FreeDepthTexture(DepthTexture& d) {
    if (d.fbo) glDeleteFramebuffers(1, &d.fbo);
    if (d.texture) glDeleteTextures(1, &d.texture);
    d = {};
}

// Keeps one slot per camera index, created on first request. The texture has the size of the whole
// target, not of the viewport, so a pixel has the same coordinates in both.
void GlBackend::CopyCameraDepth(size_t passIndex, const CameraPass& pass) {
    if (depthTextures_.size() <= passIndex) depthTextures_.resize(passIndex + 1);
    DepthTexture& d = depthTextures_[passIndex];
    if (d.texture && (d.width != width_ || d.height != height_)) FreeDepthTexture(d);
    if (!d.texture) {
        glGenTextures(1, &d.texture);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        // A depth blit requires the same depth format on both sides, so this one has to change
        // together with the scene's depth attachment.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width_, height_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &d.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.texture, 0);
        GLenum none = GL_NONE;
        // The framebuffer has no colour attachment. Unless drawing and reading colour are turned
        // off, OpenGL 3.3 treats it as incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render: depth texture frame buffer incomplete");
        d.width = width_;
        d.height = height_;
    }
    const GLuint scene = msaaFbo_ ? msaaFbo_ : resolveFbo_;
    const GLint x0 = static_cast<GLint>(pass.viewport.x), y0 = static_cast<GLint>(pass.viewport.y);
    const GLint x1 = x0 + static_cast<GLint>(pass.viewport.z), y1 = y0 + static_cast<GLint>(pass.viewport.w);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.fbo);
    // Source and destination rectangles match, as a multisampled source requires, and depth can
    // only be blitted with GL_NEAREST. A viewport at (400, 0) sized 400 by 600 copies the corners
    // (400, 0) to (800, 600).
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene);
    d.frame = frameNo_;
    glActiveTexture(GL_TEXTURE0 + kDepthTextureUnit);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glActiveTexture(GL_TEXTURE0);
}

// Frees textures not stamped this frame but keeps their slots, so the remaining ones still match
// their camera index.
void GlBackend::DropUnusedDepthTextures() {
    for (DepthTexture& d : depthTextures_)
        if (d.texture && d.frame != frameNo_) FreeDepthTexture(d);
}

// Answers only for the latest frame: an index out of range, an empty slot or an older stamp gives
// an error.
Result<DepthImage> GlBackend::ReadDepthTexture(size_t passIndex) {
    if (passIndex >= depthTextures_.size() || !depthTextures_[passIndex].texture ||
        depthTextures_[passIndex].frame != frameNo_)
        return Error{"camera " + std::to_string(passIndex) + " drew no depth texture in the last frame"};
    const DepthTexture& d = depthTextures_[passIndex];
    DepthImage image;
    image.width = d.width;
    image.height = d.height;
    std::vector<float> raw(static_cast<size_t>(d.width) * d.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, d.width, d.height, GL_DEPTH_COMPONENT, GL_FLOAT, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.depth.resize(raw.size());
    const size_t row = static_cast<size_t>(d.width);
    // GL returns the bottom row first and the image wants the top row first. With a height of 3,
    // output row 0 comes from raw row 2.
    for (int y = 0; y < d.height; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(d.height - 1 - y) * row),
                    row, image.depth.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    return image;
}

}  // namespace tt::gl
