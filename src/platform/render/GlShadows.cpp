// The directional light's shadow map.

#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"

namespace tt::gl {

// Fills shadowMap_ with the depth of f.shadowCasters as seen through f.lightViewProjection. It
// returns with shadowFbo_ bound, the viewport at the shadow size and blending and culling off, so
// whatever draws next must set its own.
void GlBackend::DrawShadows(const FrameData& f) {
    int size = RenderSettings::shadowMapSize;
    // Storage and sampling state are redone only when the setting moves, say from 2048 to 1024;
    // otherwise the same texture is drawn into again.
    if (size != shadowSize_) {
        shadowSize_ = size;
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With a compare mode set, a shadow sampler returns the result of reference <= stored
        // depth instead of the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        // The frame buffer has depth and no colour attachment, so colour writes and reads are
        // turned off for it.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both sides of a triangle write depth, so open or single-sided meshes cast whichever way they
    // face the light.
    glDisable(GL_CULL_FACE);
    glUseProgram(shadow_);
    glUniformMatrix4fv(glGetUniformLocation(shadow_, "uLightViewProjection"), 1, GL_FALSE,
                       &f.lightViewProjection[0][0]);
    for (const Batch& b : f.shadowCasters) DrawBatch(b);
}

}  // namespace tt::gl
