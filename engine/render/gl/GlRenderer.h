#pragma once

#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlTexture.h"
#include "engine/render/gl/RenderTypes.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GlFont;

/// The forward renderer. A frame is: BeginFrame, the shadow pass of the main camera, one
/// RenderView (+ particles, lines) per camera in depth order, the UI canvas between BeginUi and
/// EndUi, then EndFrame, which resolves the multisampled target and copies it to the window.
/// Lit sub-meshes are sorted by state (texture, mesh, whether they receive shadows) before depth, and
/// each run of copies of one mesh is one instanced draw whatever their placements and colours; the
/// shadow pass draws each caster mesh once, instanced. Transparent items keep their back-to-front
/// order (neighbours in it that share a mesh and texture still share a draw).
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds the shaders and targets in the current context. False with the first shader's log.
    bool Init(bool gles, int msaaSamples, int shadowMapSize, std::string& error);

    /// Starts a frame `drawableSize` pixels large; `time` drives scrolling textures.
    void BeginFrame(glm::ivec2 drawableSize, float time);
    void SetLighting(const GlLighting& lighting) { _lighting = lighting; }
    /// Draws the shadow map seen from the light over the part of the world in front of `mainView`.
    void RenderShadows(const CameraView& mainView, std::span<const DrawItem> items);
    /// Clears the camera's viewport as it asks, then draws the opaque items front to back and the
    /// transparent ones back to front. Items outside its culling mask or frustum are skipped.
    void RenderView(const CameraView& view, std::span<const DrawItem> items);
    /// Draws particles as camera-facing quads, blended (one draw call).
    void RenderParticles(const CameraView& view, std::span<const BillboardParticle> particles, int layer = 0);
    /// Draws line segments (pairs of points) in one colour per point, over the picture.
    void RenderLines(const CameraView& view, std::span<const glm::vec3> points, const glm::vec4& color);

    /// Starts the UI canvas; quads and text are collected and drawn by EndUi.
    void BeginUi();
    void UiImage(const UiQuad& quad);
    /// One line of text with its baseline at `origin`; an outline draws the text under it offset
    /// by `outlineDistance` pixels in four directions.
    void UiText(const GlFont& font, std::string_view text, glm::vec2 origin, float size,
                const glm::vec4& color, const glm::vec4* outlineColor = nullptr,
                glm::vec2 outlineDistance = {1.0f, 1.0f});
    void EndUi();

    /// Draws text laid out in `vertices`/`indices` (glyph quads of `font`) placed by `model` in the
    /// world, blended over the picture of `view`.
    void RenderWorldText(const CameraView& view, const GlFont& font, std::span<const GlVertex> vertices,
                         std::span<const uint32_t> indices, const glm::mat4& model, int layer);

    /// Resolves the frame and copies it to the window's back buffer.
    void EndFrame(glm::ivec2 windowDrawableSize);

    /// The last resolved frame, RGBA rows from the top. False before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) const;
    /// Writes the last frame as a PNG. False with the reason.
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    const RenderStats& Stats() const { return _stats; }
    int Samples() const { return _target.Samples(); }
    glm::ivec2 FrameSize() const { return _target.Size(); }
    /// The white texture used when a material has none.
    const GlTexture& WhiteTexture() const { return _white; }

private:
    struct UiCommand {
        uint32_t firstIndex;
        uint32_t indexCount;
        const GlTexture* texture;
        bool text;
        glm::vec4 fill;
        float progress;
        float dissolve;
    };
    struct Sorted {
        float depth;
        uint32_t index;
    };
    void ApplyMaterial(const GlShader& shader, const DrawMaterial& m, const CameraView& view);
    void UseUnlit(const CameraView& view, const glm::mat4& model, bool fogged);
    /// Draws `order`; its instance records start at `instanceBase` of the uploaded instance buffer.
    void DrawItems(const CameraView& view, std::span<const DrawItem> items, std::span<const Sorted> order,
                   size_t instanceBase);
    /// Uploads `_instances` into the instance buffer (orphaning the last frame's storage).
    void UploadInstances();
    void BindTexture(const GlTexture* texture);
    void UploadDynamic(std::span<const GlVertex> vertices, std::span<const uint32_t> indices);
    /// Binds the frame's target, clearing it first if nothing has drawn into it yet this frame.
    void UseFrameTarget();

    bool _gles = false;
    float _time = 0.0f;
    GlFramebuffer _target;
    int _msaa = 4;
    std::unique_ptr<GlShader> _lit, _unlit, _scroll, _fog, _shadow, _ui;
    GlTexture _white;
    GlTexture _particleTexture;
    unsigned _shadowFbo = 0;
    unsigned _shadowTex = 0;
    int _shadowSize = 2048;
    bool _shadowsDrawn = false;
    bool _targetCleared = false;
    glm::mat4 _lightViewProj{1.0f};
    GlLighting _lighting;
    RenderStats _stats;

    unsigned _instanceVbo = 0;
    size_t _instanceVboBytes = 0;
    std::vector<GlInstance> _instances;
    std::vector<Sorted> _casters;
    struct Run {
        uint32_t first;
        uint32_t count;
        float depth; ///< of its nearest member
    };
    std::vector<Run> _runs;
    std::vector<Sorted> _runOrder;
    unsigned _boundTexture = 0; ///< on unit 0 during a mesh pass (0: unknown)

    unsigned _dynVao = 0, _dynVbo = 0, _dynIbo = 0;
    size_t _dynVboBytes = 0, _dynIboBytes = 0;
    std::vector<Sorted> _opaque, _transparent;
    std::vector<GlVertex> _scratchVertices;
    std::vector<uint32_t> _scratchIndices;
    std::vector<GlVertex> _uiVertices;
    std::vector<uint32_t> _uiIndices;
    std::vector<UiCommand> _uiCommands;
    bool _frameDrawn = false;
};

} // namespace engine
