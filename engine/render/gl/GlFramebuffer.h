#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Where a frame is drawn: a multisampled colour + depth target (MSAA 4× when the driver has it,
/// else a plain one) resolved into a single-sample colour texture, which is then copied to the
/// window and read back for screenshots.
class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    /// (Re)creates the targets at `size` with up to `samples` samples (clamped to GL_MAX_SAMPLES).
    bool Create(glm::ivec2 size, int samples);
    /// Binds the drawing target.
    void BindForDrawing() const;
    /// Resolves the samples into the resolve texture.
    void Resolve() const;
    /// Copies the resolved picture to the window's back buffer (`windowSize` pixels).
    void BlitToWindow(glm::ivec2 windowSize) const;
    /// Binds the resolved picture for reading.
    void BindResolvedForReading() const;

    glm::ivec2 Size() const { return _size; }
    int Samples() const { return _samples; }

private:
    void Destroy();
    glm::ivec2 _size{0};
    int _samples = 0;
    unsigned _drawFbo = 0;
    unsigned _colorRb = 0;
    unsigned _depthRb = 0;
    unsigned _resolveFbo = 0;
    unsigned _resolveTex = 0;
};

} // namespace engine
