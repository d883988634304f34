/*
 * Owns two framebuffers: a drawing one with multisampled colour and depth renderbuffers, and a
 * resolve one backed by a plain texture. A frame passes from BindForDrawing through Resolve to
 * BlitToWindow, and reading back uses the resolved texture, so Resolve must run before either of
 * the last two. Create must have run before any of them, and may run again to change the size.
 */
#include "engine/render/gl/GlFramebuffer.h"

#include "engine/render/gl/GlApi.h"
#include <algorithm>

namespace engine {

GlFramebuffer::~GlFramebuffer() {
    Destroy();
}

// The drawing framebuffer's id stands for the whole set, as Create makes all five objects
// together. Zeroing the ids makes a second call harmless.
void GlFramebuffer::Destroy() {
    if (_drawFbo) {
        glDeleteFramebuffers(1, &_drawFbo);
        glDeleteRenderbuffers(1, &_colorRb);
        glDeleteRenderbuffers(1, &_depthRb);
        glDeleteFramebuffers(1, &_resolveFbo);
        glDeleteTextures(1, &_resolveTex);
    }
    _drawFbo = _colorRb = _depthRb = _resolveFbo = _resolveTex = 0;
}

// On false the objects stay allocated until the next Create or the destructor. Either way the
// default framebuffer is bound afterwards, so a caller that wants to draw here must call
// BindForDrawing.
bool GlFramebuffer::Create(glm::ivec2 size, int samples) {
    Destroy();
    size = glm::max(size, glm::ivec2(1));
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The inner max keeps the upper bound at 1 or more even if the driver reports 0, since
    // std::clamp needs its bounds in order.
    _samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    _size = size;

    glGenRenderbuffers(1, &_colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRb);
    // A sample count of 0 asks for ordinary single-sample storage. Colour and depth must use the
    // same count, or the framebuffer would be incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples > 1 ? _samples : 0, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &_depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples > 1 ? _samples : 0, GL_DEPTH_COMPONENT24,
                                     size.x, size.y);
    glGenFramebuffers(1, &_drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRb);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenTextures(1, &_resolveTex);
    glBindTexture(GL_TEXTURE_2D, _resolveTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolveTex, 0);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return ok;
}

// The viewport is not part of a framebuffer's state, so it has to be set along with the binding.
void GlFramebuffer::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
    glViewport(0, 0, _size.x, _size.y);
}

// Source and destination rectangles are identical because a multisampled blit may not scale. The
// read and draw bindings are left on these two framebuffers.
void GlFramebuffer::Resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlFramebuffer::BlitToWindow(glm::ivec2 windowSize) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A copy of equal size needs no filtering, while a window of another size gets a smoothed
    // stretch. Scaling is possible here because the source is already single-sample.
    GLenum filter = windowSize == _size ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlFramebuffer::BindResolvedForReading() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
}

} // namespace engine
