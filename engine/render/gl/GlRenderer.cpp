/*
 * Draws a frame with OpenGL from lists of items, particles, lines, text and UI quads. Init must
 * succeed first; then BeginFrame resets the frame, RenderShadows may fill the depth map,
 * RenderView and the other Render methods draw into the offscreen target, and EndFrame resolves it
 * to the window. RenderShadows has to come before the views it should affect, since it leaves them
 * the light matrix and _shadowsDrawn. UI calls between BeginUi and EndUi are only queued, then
 * drawn together. The passes share one instance buffer and one dynamic buffer, each refilled
 * before use.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/render/gl/GlFont.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlShaderSources.h"

#include "engine/render/gl/GlApi.h"
#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

/// Frustum planes (a, b, c, d with the normal pointing inside) of a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // After the transpose, t[i] is row i of the matrix. A point is inside when -w <= x <= w,
        // which is row 3 plus or minus row 0 being at least zero; y and z give the other four
        // planes in the same way.
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (glm::vec4& p : planes) {
            float len = glm::length(glm::vec3(p));
            // With unit normals, the dot product plus p.w is a true distance and can be compared
            // with a radius. A degenerate plane is divided by 1 instead of zero.
            p /= len > 0.0f ? len : 1.0f;
        }
    }
    /// Whether a sphere moved any distance along `direction` ever touches the frustum: a shadow caster
    /// outside it can darken nothing the camera sees.
    bool SeesSwept(const glm::vec3& center, float radius, const glm::vec3& direction) const {
        for (const glm::vec4& p : planes) {
            // Being outside a plane rules the sphere out only if the movement does not lead back
            // in. For a plane facing +x through the origin, a sphere at x = -5 with radius 1 is
            // dropped when moving straight down, but kept when the direction has a positive x.
            if (glm::dot(glm::vec3(p), center) + p.w < -radius && glm::dot(glm::vec3(p), direction) <= 0.0f) {
                return false;
            }
        }
        return true;
    }
    // Tests one plane at a time, so a sphere just off a corner may pass although nothing of it
    // shows. That costs a draw but never hides a visible item.
    bool Sees(const glm::vec3& center, float radius) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), center) + p.w < -radius) {
                return false;
            }
        }
        return true;
    }
};

// Gives the largest of the three axis scales, as axis columns of length 1, 3 and 2 give 3.
// Comparing squared lengths needs a single square root.
float MaxScale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

/// The bounding sphere of an item in the world (a mesh shared in unit form is stretched back first).
void WorldBounds(const DrawItem& item, glm::vec3& center, float& radius) {
    const MeshPlacement& p = item.placement;
    const glm::vec3 local = item.mesh->BoundsCenter() * p.scale + p.offset;
    center = glm::vec3(item.model * glm::vec4(local, 1.0f));
    // A sphere stretched unevenly is no longer a sphere, so a scaled mesh gets a new one from its
    // box: half extents (1, 1, 1) scaled by (4, 1, 1) give a radius of about 4.24.
    const float own = p.scale == glm::vec3(1.0f) ? item.mesh->BoundsRadius()
                                                 : glm::length(item.mesh->BoundsHalfExtents() * p.scale);
    radius = own * MaxScale(item.model);
}

/// The model matrix of an item drawn without instancing, its unit form's stretch included.
glm::mat4 PlacedModel(const DrawItem& item) {
    if (item.placement.scale == glm::vec3(1.0f) && item.placement.offset == glm::vec3(0.0f)) {
        return item.model;
    }
    // A vertex is scaled first, then offset, then sent through the model matrix, the same order
    // WorldBounds uses for the centre.
    return glm::scale(glm::translate(item.model, item.placement.offset), item.placement.scale);
}

// This setter and those below skip uniforms the shader does not have, so callers can send one
// common set to different programs. glUniform writes to the program in use, so Use must come
// first.
void SetMat4(const GlShader& s, GlUniform u, const glm::mat4& m) {
    if (int loc = s.Location(u); loc >= 0) {
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
    }
}
void SetVec4(const GlShader& s, GlUniform u, const glm::vec4& v) {
    if (int loc = s.Location(u); loc >= 0) {
        glUniform4fv(loc, 1, glm::value_ptr(v));
    }
}
void SetVec3(const GlShader& s, GlUniform u, const glm::vec3& v) {
    if (int loc = s.Location(u); loc >= 0) {
        glUniform3fv(loc, 1, glm::value_ptr(v));
    }
}
void SetVec2(const GlShader& s, GlUniform u, const glm::vec2& v) {
    if (int loc = s.Location(u); loc >= 0) {
        glUniform2fv(loc, 1, glm::value_ptr(v));
    }
}
void SetFloat(const GlShader& s, GlUniform u, float v) {
    if (int loc = s.Location(u); loc >= 0) {
        glUniform1f(loc, v);
    }
}

/// Copies of one mesh that may share an instanced draw: the lit shader, the same sub-mesh, texture
/// and shadow receiving (their placements and colours travel per instance).
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    // What is not compared here must travel in GlInstance, because a batch is drawn with the first
    // item's mesh, texture and shadow setting. A new per-item uniform for lit items needs a test
    // here or a field there.
    return a.material.kind == GlShaderKind::Lit && b.material.kind == GlShaderKind::Lit && a.mesh == b.mesh &&
           a.subMesh == b.subMesh && a.material.albedo == b.material.albedo &&
           a.receiveShadows == b.receiveShadows;
}

void FillInstance(GlInstance& out, const DrawItem& item) {
    out.model = item.model;
    out.placeScale = item.placement.scale;
    out.placeOffset = item.placement.offset;
    out.baseColor = item.material.baseColor;
    out.emission = item.material.emission;
    // Only lit items are drawn from these records; the other kinds just occupy a slot so that
    // positions keep matching. The inverse transpose keeps normals at right angles to the surface
    // when the model is scaled unevenly.
    if (item.material.kind == GlShaderKind::Lit) {
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        out.normal[0] = normal[0];
        out.normal[1] = normal[1];
        out.normal[2] = normal[2];
    }
}

glm::vec3 SafeDirection(glm::vec3 d) {
    float len = glm::length(d);
    // The negated comparison also catches NaN. Zero, tiny and non-finite vectors come back as
    // straight down, so callers get a unit vector.
    if (!(len > 1e-6f) || !std::isfinite(len)) {
        return glm::vec3(0.0f, -1.0f, 0.0f);
    }
    return d / len;
}

} // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // Init can stop early, so each group is deleted only if it was created. The shadow texture is
    // made just before its framebuffer with no return in between, so one handle answers for both.
    if (_shadowFbo) {
        glDeleteFramebuffers(1, &_shadowFbo);
        glDeleteTextures(1, &_shadowTex);
    }
    if (_instanceVbo) {
        glDeleteBuffers(1, &_instanceVbo);
    }
    if (_dynVao) {
        glDeleteBuffers(1, &_dynVbo);
        glDeleteBuffers(1, &_dynIbo);
        glDeleteVertexArrays(1, &_dynVao);
    }
}

bool GlRenderer::Init(bool gles, int msaaSamples, int shadowMapSize, std::string& error) {
    _gles = gles;
    _msaa = std::max(1, msaaSamples);
    _shadowSize = std::clamp(shadowMapSize, 64, 4096);
    struct Program {
        // A reference to the member itself, so the loop below fills _lit, _unlit and the rest
        // directly.
        std::unique_ptr<GlShader>& slot;
        const char* name;
        const char* vs;
        const char* fs;
    };
    Program programs[] = {
        {_lit, "Lit", gl_sources::LIT_INSTANCED_VERTEX, gl_sources::LIT_FRAGMENT},
        {_unlit, "Unlit", gl_sources::MESH_VERTEX, gl_sources::UNLIT_FRAGMENT},
        {_scroll, "ScrollingTexture", gl_sources::MESH_VERTEX, gl_sources::SCROLL_FRAGMENT},
        {_fog, "VerticalFog", gl_sources::MESH_VERTEX, gl_sources::VERTICAL_FOG_FRAGMENT},
        {_shadow, "ShadowDepth", gl_sources::SHADOW_VERTEX, gl_sources::SHADOW_FRAGMENT},
        {_ui, "UI", gl_sources::UI_VERTEX, gl_sources::UI_FRAGMENT},
    };
    for (Program& p : programs) {
        p.slot = std::make_unique<GlShader>();
        if (!p.slot->Build(p.name, p.vs, p.fs, gles, error)) {
            return false;
        }
    }

    const uint8_t white[4] = {255, 255, 255, 255};
    // One white texel stands in wherever a material or UI quad has no texture, so shaders can
    // sample without a special case.
    if (!_white.Create(1, 1, GlTexture::Format::Rgba8, white, false, error)) {
        return false;
    }
    // A soft round dot for particles.
    constexpr int DOT = 32;
    std::vector<uint8_t> dot(DOT * DOT * 4);
    for (int y = 0; y < DOT; ++y) {
        for (int x = 0; x < DOT; ++x) {
            // Samples at texel centres and maps them to -1..1, which makes the dot symmetrical:
            // the first texel gives -0.96875 and the last 0.96875.
            float dx = (x + 0.5f) / DOT * 2.0f - 1.0f, dy = (y + 0.5f) / DOT * 2.0f - 1.0f;
            // Opaque up to 0.6 of the radius, then fading to nothing at the edge: at 0.8 the alpha
            // is 0.2 * 2.5 = 0.5, stored as 128.
            float a = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 2.5f, 0.0f, 1.0f);
            uint8_t* p = &dot[(y * DOT + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
    if (!_particleTexture.Create(DOT, DOT, GlTexture::Format::Rgba8, dot, true, error)) {
        return false;
    }

    glGenTextures(1, &_shadowTex);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the result of a depth comparison instead of the depth: 1 where the
    // reference is no farther than the stored value. With linear filtering, neighbouring results
    // can be blended into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    GLenum none = GL_NONE;
    // The framebuffer has depth and no colour, so colour output and reading are switched off;
    // desktop GL 3.3 may otherwise call it incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete on this driver";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenBuffers(1, &_instanceVbo);
    glGenVertexArrays(1, &_dynVao);
    glGenBuffers(1, &_dynVbo);
    glGenBuffers(1, &_dynIbo);
    // The vertex array remembers the layout and both buffers. UploadDynamic later replaces their
    // storage under the same names, so this setup is needed just once.
    glBindVertexArray(_dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynIbo);
    GlMesh::SetVertexLayout();
    glBindVertexArray(0);
    return true;
}

void GlRenderer::BeginFrame(glm::ivec2 drawableSize, float time) {
    // A minimised window can report a size of zero, which is no valid size for a render target.
    drawableSize = glm::max(drawableSize, glm::ivec2(1));
    if (_target.Size() != drawableSize) {
        _target.Create(drawableSize, _msaa);
    }
    _time = std::isfinite(time) ? time : 0.0f;
    _stats = RenderStats{};
    // Without a shadow pass in this frame, DrawItems must not use the map left from an earlier
    // one.
    _shadowsDrawn = false;
    // The clear waits for the first draw into the target: cleared here, before the shadow pass,
    // it would make a software driver finish a frame of nothing but the clear when the shadow
    // map is bound, and wake its rasterizer threads for it.
    _targetCleared = false;
}

void GlRenderer::UseFrameTarget() {
    _target.BindForDrawing();
    if (_targetCleared) {
        // Binding happens on each call, clearing once per frame, so returning here after the
        // shadow pass or a later draw keeps what has been drawn.
        return;
    }
    _targetCleared = true;
    // glClear obeys both the scissor box and the depth mask, so leftovers from an earlier pass
    // would leave part of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::RenderShadows(const CameraView& mainView, std::span<const DrawItem> items) {
    // Leaving here keeps _shadowsDrawn false, so the views draw with a shadow strength of 0.
    if (!_lighting.shadows || _lighting.shadowStrength <= 0.0f) {
        return;
    }
    glm::vec3 dir = SafeDirection(_lighting.direction);
    // The third column of the inverse view matrix is the direction the camera looks in, as the
    // view is left-handed with z pointing forward.
    glm::vec3 camForward = SafeDirection(glm::vec3(glm::inverse(mainView.view)[2]));
    // The box reaches from the camera to the shadow distance: for 60 the radius is 30 and the
    // centre lies 30 ahead, covering 0 to 60 along the view.
    float radius = std::max(1.0f, _lighting.shadowDistance * 0.5f);
    glm::vec3 center = mainView.position + camForward * radius;
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses z instead of y.
    glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    // Snap the centre to whole shadow texels so that the shadows do not shimmer as the camera moves.
    float texel = 2.0f * radius / static_cast<float>(_shadowSize);
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(center, 1.0f));
    // With a radius of 32 and a 1024 map, a texel covers 0.0625 units, so x = 1.10 becomes 17 *
    // 0.0625 = 1.0625. The snapping is done in light space because the map's texels are aligned
    // with those axes.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // The box is three radii deep on either side of the centre along the light, so tall or distant
    // casters outside the visible stretch can still fall inside it.
    float depthRange = radius * 6.0f;
    glm::mat4 proj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                     lc.z - depthRange * 0.5f, lc.z + depthRange * 0.5f);
    _lightViewProj = proj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowSize, _shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The depth mask must be on before the clear, or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
    // themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    _shadow->Use();
    ++_stats.stateChanges;
    SetMat4(*_shadow, GlUniform::ViewProj, _lightViewProj);
    // Only casters inside the light's box over the shadowed stretch in front of the camera are drawn,
    // grouped by mesh: depth alone is written, so their order cannot change the map.
    Frustum frustum(_lightViewProj);
    Frustum camera(mainView.projection * mainView.view);
    _casters.clear();
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // Transparent items cast no shadow, and items the main camera's mask hides cast none
        // either. Masking the layer with 31 keeps the shift in range: layer 33 tests bit 1.
        if (!item.mesh || !item.castShadows || item.material.transparent ||
            !(mainView.cullingMask & (1u << (item.layer & 31)))) {
            continue;
        }
        glm::vec3 c;
        float radius;
        WorldBounds(item, c, radius);
        if (!frustum.Sees(c, radius)) {
            continue;
        }
        // A caster outside the view still counts if its shadow, moving along the light, could fall
        // into it. Only items dropped here are counted in shadowCulled, not those outside the
        // light's box.
        if (!camera.SeesSwept(c, radius, dir)) {
            ++_stats.shadowCulled;
            continue;
        }
        // Depth plays no part in this pass; the index alone leads back to the item.
        _casters.push_back({0.0f, i});
    }
    std::sort(_casters.begin(), _casters.end(), [&](const Sorted& a, const Sorted& b) {
        const DrawItem& x = items[a.index];
        const DrawItem& y = items[b.index];
        if (x.mesh != y.mesh) {
            return x.mesh->SortId() < y.mesh->SortId();
        }
        // The index as last key gives equal items a fixed order, so the result does not depend on
        // how std::sort treats ties.
        return x.subMesh != y.subMesh ? x.subMesh < y.subMesh : a.index < b.index;
    });
    // Record k belongs to caster k after sorting, which lets a run starting at k be drawn from
    // record k. Normals and colours may be left over from another pass, as this one does not read
    // them.
    _instances.resize(_casters.size());
    for (size_t k = 0; k < _casters.size(); ++k) {
        const DrawItem& item = items[_casters[k].index];
        _instances[k].model = item.model;
        _instances[k].placeScale = item.placement.scale;
        _instances[k].placeOffset = item.placement.offset;
    }
    UploadInstances();
    for (size_t k = 0; k < _casters.size();) {
        const DrawItem& item = items[_casters[k].index];
        size_t end = k + 1;
        // Sorting has put equal meshes and sub-meshes side by side, so each run becomes one draw:
        // the order A, A, B gives two copies of A from record 0 and one of B from record 2.
        while (end < _casters.size() && items[_casters[end].index].mesh == item.mesh &&
               items[_casters[end].index].subMesh == item.subMesh) {
            ++end;
        }
        ++_stats.stateChanges; // its vertex array
        int calls = item.mesh->DrawInstanced(item.subMesh, _instanceVbo, k, static_cast<int>(end - k), true);
        _stats.drawCalls += calls;
        _stats.shadowDrawCalls += calls;
        _stats.instances += static_cast<int>(end - k);
        const int triangles = item.mesh->Triangles(item.subMesh) * static_cast<int>(end - k);
        _stats.triangles += triangles;
        _stats.shadowTriangles += triangles;
        k = end;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Goes back to the frame's target, clearing it if this is its first use. The viewport still
    // has the map's size; RenderView sets its own.
    UseFrameTarget();
    _shadowsDrawn = true;
}

// Used for items drawn one by one, whose values go in uniforms. Lit items carry their colours in
// instance records and need BindTexture alone.
void GlRenderer::ApplyMaterial(const GlShader& s, const DrawMaterial& m, const CameraView& view) {
    SetVec4(s, GlUniform::BaseColor, m.baseColor);
    SetVec4(s, GlUniform::Tint, m.tint);
    SetFloat(s, GlUniform::Intensity, m.intensity);
    SetVec4(s, GlUniform::Emission, m.emission);
    SetVec2(s, GlUniform::Speed, m.speed);
    SetFloat(s, GlUniform::BaseAlpha, m.baseAlpha);
    SetFloat(s, GlUniform::FogHeight, m.fogHeight);
    BindTexture(m.albedo);
}

void GlRenderer::BindTexture(const GlTexture* texture) {
    const GlTexture& t = texture ? *texture : _white;
    // Skips a bind when unit 0 already holds the texture. Passes that bind textures directly do
    // not update _boundTexture, so RenderView resets it before relying on it.
    if (t.Id() != _boundTexture) {
        t.Bind(0);
        _boundTexture = t.Id();
        ++_stats.stateChanges;
    }
}

void GlRenderer::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // Room for at least one record, so the buffer keeps a non-zero size even for an empty list.
    size_t bytes = std::max<size_t>(_instances.size(), 1) * sizeof(GlInstance);
    if (bytes > _instanceVboBytes) {
        // Grows to at least double, so slowly rising counts seldom resize it: with room for 100
        // records, a need for 120 gives 200.
        _instanceVboBytes = std::max(bytes, _instanceVboBytes * 2);
    }
    // Orphan and refill, as the dynamic buffer does: the last pass's draws keep their storage.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_instances.size() * sizeof(GlInstance)),
                    _instances.data());
}

// Draws the items in the given order, changing state only where neighbours differ. Item k of
// `order` must have its record at instanceBase + k in the uploaded buffer.
void GlRenderer::DrawItems(const CameraView& view, std::span<const DrawItem> items,
                           std::span<const Sorted> order, size_t instanceBase) {
    glm::mat4 viewProj = view.projection * view.view;
    const GlShader* current = nullptr;
    const GlMesh* boundMesh = nullptr;
    int receiving = -1;
    for (size_t k = 0; k < order.size();) {
        const DrawItem& item = items[order[k].index];
        const GlShader* shader = item.material.kind == GlShaderKind::Unlit         ? _unlit.get()
                                 : item.material.kind == GlShaderKind::Scroll      ? _scroll.get()
                                 : item.material.kind == GlShaderKind::VerticalFog ? _fog.get()
                                                                                   : _lit.get();
        // These values stay the same for the whole view, so they are sent when the program changes
        // and not for each item.
        if (shader != current) {
            current = shader;
            shader->Use();
            ++_stats.stateChanges;
            SetMat4(*shader, GlUniform::ViewProj, viewProj);
            SetMat4(*shader, GlUniform::LightViewProj, _lightViewProj);
            SetVec3(*shader, GlUniform::LightDir, SafeDirection(_lighting.direction));
            SetVec3(*shader, GlUniform::LightColor, _lighting.color);
            SetVec3(*shader, GlUniform::Ambient, _lighting.ambient);
            SetVec3(*shader, GlUniform::CameraPos, view.position);
            SetVec4(*shader, GlUniform::FogColor, _lighting.fogColor);
            SetVec3(*shader, GlUniform::FogParams,
                    glm::vec3(_lighting.fogStart, _lighting.fogEnd, _lighting.fog ? 1.0f : 0.0f));
            SetFloat(*shader, GlUniform::Time, _time);
            // Uniforms belong to a program, so the new one has not received the shadow values yet;
            // -1 matches neither state and forces them to be sent.
            receiving = -1;
        }
        // Shadow strength only changes between receivers and the rare renderer that opts out.
        int receives = item.receiveShadows && _shadowsDrawn ? 1 : 0;
        if (receives != receiving) {
            receiving = receives;
            ++_stats.stateChanges;
            SetVec3(*shader, GlUniform::ShadowParams,
                    glm::vec3(receives ? _lighting.shadowStrength : 0.0f,
                              1.0f / static_cast<float>(_shadowSize), 0.0006f));
        }
        // Only keeps the statistics; Draw and DrawInstanced bind the vertex array themselves.
        if (item.mesh != boundMesh) {
            boundMesh = item.mesh;
            ++_stats.stateChanges;
        }
        if (item.material.kind == GlShaderKind::Lit) {
            size_t end = k + 1;
            // Merges neighbours only and never reorders. Transparent copies therefore share a draw
            // just when they follow each other in depth order, which keeps blending correct.
            while (end < order.size() && SameBatch(item, items[order[end].index])) {
                ++end;
            }
            BindTexture(item.material.albedo);
            const int count = static_cast<int>(end - k);
            _stats.drawCalls +=
                item.mesh->DrawInstanced(item.subMesh, _instanceVbo, instanceBase + k, count, false);
            _stats.instances += count;
            _stats.triangles += item.mesh->Triangles(item.subMesh) * count;
            k = end;
            continue;
        }
        SetMat4(*shader, GlUniform::Model, PlacedModel(item));
        // Shaders without a normal matrix are spared the inverse.
        if (int loc = shader->Location(GlUniform::NormalMatrix); loc >= 0) {
            glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(normal));
        }
        ApplyMaterial(*shader, item.material, view);
        ++_stats.stateChanges; // its material values
        _stats.drawCalls += item.mesh->Draw(item.subMesh);
        ++_stats.instances;
        _stats.triangles += item.mesh->Triangles(item.subMesh);
        ++k;
    }
}

void GlRenderer::RenderView(const CameraView& view, std::span<const DrawItem> items) {
    if (!_targetCleared) {
        UseFrameTarget();
    }
    glm::ivec2 size = _target.Size();
    glm::vec4 r = glm::clamp(view.viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    int x = static_cast<int>(std::lround(r.x * size.x));
    int y = static_cast<int>(std::lround(r.y * size.y));
    // The width is cut to what is left of the target: on 1280 pixels, x = 0.75 with a width of 0.5
    // gives 0.25 * 1280 = 320 pixels. The minimum of one pixel keeps a very thin view valid.
    int w = std::max(1, static_cast<int>(std::lround(std::min(r.z, 1.0f - r.x) * size.x)));
    int h = std::max(1, static_cast<int>(std::lround(std::min(r.w, 1.0f - r.y) * size.y)));
    glViewport(x, y, w, h);
    // glClear ignores the viewport but respects the scissor box, so a split-screen view clears its
    // own part and not its neighbour's.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (view.clearColor) {
        glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearDepth) {
        // With depth writes off, the clear would leave the old depth in place.
        glDepthMask(GL_TRUE);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) {
        glClear(clear);
    }
    glDisable(GL_SCISSOR_TEST);

    glm::mat4 viewProj = view.projection * view.view;
    Frustum frustum(viewProj);
    // The lists are members that are cleared, not freed, so later views can reuse their memory.
    _opaque.clear();
    _transparent.clear();
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!item.mesh || !(view.cullingMask & (1u << (item.layer & 31)))) {
            continue;
        }
        glm::vec3 c;
        float radius;
        WorldBounds(item, c, radius);
        if (!frustum.Sees(c, radius)) {
            ++_stats.culled;
            continue;
        }
        // The depth of the sphere's centre in view space, growing away from the camera.
        float depth = (view.view * glm::vec4(c, 1.0f)).z;
        (item.material.transparent ? _transparent : _opaque).push_back({depth, i});
    }
    // Opaque by state first (so copies of a mesh become one draw), then front to back within it for
    // early depth rejection; transparent back to front (correct blending), ties in list order.
    std::sort(_opaque.begin(), _opaque.end(), [&](const Sorted& a, const Sorted& b) {
        const DrawItem& x = items[a.index];
        const DrawItem& y = items[b.index];
        // The keys up to shadow receiving cover the fields SameBatch compares, so items that can
        // share a draw end up next to each other. Depth decides only among items equal in all of
        // them.
        if (x.material.kind != y.material.kind) {
            return x.material.kind < y.material.kind;
        }
        // Uses the white texture's id when there is none, as BindTexture does, so untextured items
        // gather in one place.
        const unsigned tx = (x.material.albedo ? x.material.albedo : &_white)->Id();
        const unsigned ty = (y.material.albedo ? y.material.albedo : &_white)->Id();
        if (tx != ty) {
            return tx < ty;
        }
        if (x.mesh != y.mesh) {
            return x.mesh->SortId() < y.mesh->SortId();
        }
        if (x.subMesh != y.subMesh) {
            return x.subMesh < y.subMesh;
        }
        if (x.receiveShadows != y.receiveShadows) {
            return x.receiveShadows < y.receiveShadows;
        }
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    // Runs of one mesh are drawn after the meshes drawn alone (each kept in depth order): a small
    // repeated piece laid flush on a big one of its own (a ramp's deck on the road) stays on top, as it
    // did when the far one was drawn last.
    _runs.clear();
    for (size_t k = 0; k < _opaque.size();) {
        size_t end = k + 1;
        while (end < _opaque.size() && SameBatch(items[_opaque[k].index], items[_opaque[end].index])) {
            ++end;
        }
        // Copies within a run are sorted by depth, so the first is the nearest and stands for the
        // run. Items that are not lit never match SameBatch and form runs of one.
        _runs.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(end - k), _opaque[k].depth});
        k = end;
    }
    std::sort(_runs.begin(), _runs.end(), [](const Run& a, const Run& b) {
        // Runs of 3 at depth 5, 1 at depth 20 and 1 at depth 8 are drawn as 8, 20 and then 5.
        if ((a.count > 1) != (b.count > 1)) {
            return a.count == 1;
        }
        return a.depth != b.depth ? a.depth < b.depth : a.first < b.first;
    });
    _runOrder.clear();
    for (const Run& run : _runs) {
        _runOrder.insert(_runOrder.end(), _opaque.begin() + run.first,
                         _opaque.begin() + run.first + run.count);
    }
    // Swapping hands over the new order without a copy and keeps the old memory for the next view.
    _opaque.swap(_runOrder);
    std::sort(_transparent.begin(), _transparent.end(), [](const Sorted& a, const Sorted& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    // Opaque records come first and transparent ones follow, in final draw order, so the sorting
    // has to be finished by now. With 10 opaque items, transparent item 2 is record 12.
    _instances.resize(_opaque.size() + _transparent.size());
    for (size_t k = 0; k < _opaque.size(); ++k) {
        FillInstance(_instances[k], items[_opaque[k].index]);
    }
    for (size_t k = 0; k < _transparent.size(); ++k) {
        FillInstance(_instances[_opaque.size() + k], items[_transparent[k].index]);
    }
    UploadInstances();
    // Particles, text and UI bind textures without telling the cache. GL never gives a texture the
    // id 0, so the first BindTexture is sure to bind.
    _boundTexture = 0;

    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a piece drawn later shows on top of a surface at the same depth.
    glDepthFunc(GL_LEQUAL);
    // Our meshes' front faces have cross(b - a, c - a) pointing out; seen through a left-handed
    // view that winds clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    // The shadow map stays on unit 1 for the whole view, while material textures go to unit 0.
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    DrawItems(view, items, _opaque, 0);
    glDisable(GL_CULL_FACE); // effects are often single quads seen from either side
    glEnable(GL_BLEND);
    // Colour is blended by alpha, but alpha itself adds up as coverage: half-transparent over
    // opaque gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are still hidden by opaque ones but write no depth, so they do not block
    // each other.
    glDepthMask(GL_FALSE);
    DrawItems(view, items, _transparent, _opaque.size());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::UploadDynamic(std::span<const GlVertex> vertices, std::span<const uint32_t> indices) {
    // Bound first because the index buffer binding belongs to it, and left bound for the caller's
    // draw. Each upload replaces the contents, so a pass must draw before the next one uploads.
    glBindVertexArray(_dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynVbo);
    // Orphan and refill: the driver hands us fresh storage instead of waiting on the last draw.
    size_t vb = std::max<size_t>(vertices.size_bytes(), 1);
    // Grows like the instance buffer, to the needed size or double the old one, whichever is
    // larger.
    if (vb > _dynVboBytes) {
        _dynVboBytes = std::max(vb, _dynVboBytes * 2);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data());
    size_t ib = std::max<size_t>(indices.size_bytes(), 1);
    if (ib > _dynIboBytes) {
        _dynIboBytes = std::max(ib, _dynIboBytes * 2);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynIboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices.size_bytes()),
                    indices.data());
}

void GlRenderer::RenderParticles(const CameraView& view, std::span<const BillboardParticle> particles,
                                 int layer) {
    if (particles.empty() || !(view.cullingMask & (1u << (layer & 31)))) {
        return;
    }
    if (!_targetCleared) {
        UseFrameTarget();
    }
    glm::mat4 camWorld = glm::inverse(view.view);
    // The columns of the inverse view are the camera's axes in the world. Quads built on the first
    // two face the camera from any position.
    glm::vec3 right = glm::vec3(camWorld[0]), up = glm::vec3(camWorld[1]);
    glm::vec3 toCamera = -glm::vec3(camWorld[2]);
    _scratchVertices.clear();
    _scratchIndices.clear();
    for (const BillboardParticle& p : particles) {
        // The negated test also drops NaN, and infinite sizes go too, so one bad particle adds no
        // broken vertices.
        if (!(p.size > 0.0f) || !std::isfinite(p.size)) {
            continue;
        }
        float a = glm::radians(p.rotationDegrees);
        float cs = std::cos(a) * p.size * 0.5f, sn = std::sin(a) * p.size * 0.5f;
        // The half-size axes turn in the camera's plane: size 2 at 90 degrees gives cs = 0 and sn
        // = 1, so ax becomes up and ay becomes minus right.
        glm::vec3 ax = right * cs + up * sn, ay = up * cs - right * sn;
        uint32_t base = static_cast<uint32_t>(_scratchVertices.size());
        _scratchVertices.push_back({p.position - ax - ay, toCamera, {0, 0}, p.color});
        _scratchVertices.push_back({p.position + ax - ay, toCamera, {1, 0}, p.color});
        _scratchVertices.push_back({p.position + ax + ay, toCamera, {1, 1}, p.color});
        _scratchVertices.push_back({p.position - ax + ay, toCamera, {0, 1}, p.color});
        _scratchIndices.insert(_scratchIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The list was not empty, but each particle in it may have been skipped.
    if (_scratchIndices.empty()) {
        return;
    }
    UploadDynamic(_scratchVertices, _scratchIndices);
    UseUnlit(view, glm::mat4(1.0f), true);
    _particleTexture.Bind(0);
    _stats.stateChanges += 3; // program, texture, vertex array
    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the scene but do not write depth, so overlapping ones do not
    // cut each other out. They blend in the order given, with no sorting here.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_scratchIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::UseUnlit(const CameraView& view, const glm::mat4& model, bool fogged) {
    // The untinted unlit pass shared by particles, debug lines and world text.
    _unlit->Use();
    SetMat4(*_unlit, GlUniform::ViewProj, view.projection * view.view);
    SetMat4(*_unlit, GlUniform::Model, model);
    // Uniforms keep their values between draws, so the tint and intensity of the last unlit
    // material must be overwritten.
    SetVec4(*_unlit, GlUniform::BaseColor, glm::vec4(1.0f));
    SetVec4(*_unlit, GlUniform::Tint, glm::vec4(1.0f));
    SetFloat(*_unlit, GlUniform::Intensity, 1.0f);
    if (fogged) {
        SetVec3(*_unlit, GlUniform::CameraPos, view.position);
        SetVec4(*_unlit, GlUniform::FogColor, _lighting.fogColor);
        SetVec3(*_unlit, GlUniform::FogParams,
                glm::vec3(_lighting.fogStart, _lighting.fogEnd, _lighting.fog ? 1.0f : 0.0f));
    } else {
        // The third value is the fog switch, so zeros turn fog off without touching the fog
        // colour.
        SetVec3(*_unlit, GlUniform::FogParams, glm::vec3(0.0f));
    }
}

void GlRenderer::RenderLines(const CameraView& view, std::span<const glm::vec3> points,
                             const glm::vec4& color) {
    if (points.size() < 2) {
        return;
    }
    if (!_targetCleared) {
        UseFrameTarget();
    }
    _scratchVertices.clear();
    _scratchIndices.clear();
    // Points are taken in pairs and each pair is a separate segment. An odd one at the end is
    // ignored: 5 points give 2 lines.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        uint32_t base = static_cast<uint32_t>(_scratchVertices.size());
        _scratchVertices.push_back({points[i], glm::vec3(0, 1, 0), {0, 0}, color});
        _scratchVertices.push_back({points[i + 1], glm::vec3(0, 1, 0), {0, 0}, color});
        _scratchIndices.insert(_scratchIndices.end(), {base, base + 1});
    }
    UploadDynamic(_scratchVertices, _scratchIndices);
    UseUnlit(view, glm::mat4(1.0f), false);
    _white.Bind(0);
    // Without the depth test the lines show through the scene, and GL writes no depth either.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDrawElements(GL_LINES, static_cast<GLsizei>(_scratchIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Starts an empty queue. Later calls are painted in the order they were made, so what is queued
// last lies on top.
void GlRenderer::BeginUi() {
    _uiVertices.clear();
    _uiIndices.clear();
    _uiCommands.clear();
}

void GlRenderer::UiImage(const UiQuad& q) {
    // Skips empty, inverted and invisible rectangles; the negated comparisons catch NaN corners as
    // well.
    if (!(q.max.x > q.min.x) || !(q.max.y > q.min.y) || q.color.a <= 0.0f) {
        return;
    }
    uint32_t base = static_cast<uint32_t>(_uiVertices.size());
    glm::vec4 uv = q.uvRect;
    glm::vec2 corners[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
    if (q.rotation != 0.0f && std::isfinite(q.rotation)) {
        const float c = std::cos(q.rotation), s = std::sin(q.rotation);
        for (glm::vec2& p : corners) {
            const glm::vec2 d = p - q.pivot;
            // Turns each corner around the pivot in radians, counter-clockwise with y up: an
            // offset of (10, 0) at a quarter turn becomes (0, 10).
            p = q.pivot + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
        }
    }
    // The normal carries the corner's place in the unrotated rectangle, so effects based on it
    // turn with the quad.
    _uiVertices.push_back({{corners[0], 0.0f}, {0, 0, 0}, {uv.x, uv.y}, q.color});
    _uiVertices.push_back({{corners[1], 0.0f}, {1, 0, 0}, {uv.z, uv.y}, q.color});
    _uiVertices.push_back({{corners[2], 0.0f}, {1, 1, 0}, {uv.z, uv.w}, q.color});
    _uiVertices.push_back({{corners[3], 0.0f}, {0, 1, 0}, {uv.x, uv.w}, q.color});
    uint32_t first = static_cast<uint32_t>(_uiIndices.size());
    _uiIndices.insert(_uiIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // A non-finite value falls back to the one that has no effect: fully filled, full progress, no
    // dissolve.
    float fill = std::isfinite(q.fillAmount) ? std::clamp(q.fillAmount, 0.0f, 1.0f) : 1.0f;
    float progress = std::isfinite(q.progress) ? std::clamp(q.progress, 0.0f, 1.0f) : 1.0f;
    float dissolve = std::isfinite(q.dissolve) ? std::clamp(q.dissolve, 0.0f, 1.0f) : 0.0f;
    glm::vec4 fillParams(fill, static_cast<float>(q.fillMethod), static_cast<float>(q.fillOrigin),
                         q.fillClockwise ? 1.0f : 0.0f);
    // Neighbours with the same picture and effect share a draw call (outlines, plain panels).
    if (!_uiCommands.empty()) {
        UiCommand& last = _uiCommands.back();
        // Only the last command is considered, so merging never changes the paint order. Quads
        // with a fill method, partial progress or dissolve stay separate; two plain panels in a
        // row become one command of 12 indices.
        if (!last.text && last.texture == q.texture && last.fill == fillParams && last.progress == progress &&
            last.dissolve == dissolve && last.firstIndex + last.indexCount == first && q.fillMethod == 0 &&
            progress >= 1.0f && dissolve <= 0.0f) {
            last.indexCount += 6;
            return;
        }
    }
    // The texture is kept as a pointer until EndUi draws it, so it has to live that long.
    _uiCommands.push_back({first, 6, q.texture, false, fillParams, progress, dissolve});
}

void GlRenderer::UiText(const GlFont& font, std::string_view text, glm::vec2 origin, float size,
                        const glm::vec4& color, const glm::vec4* outlineColor, glm::vec2 outlineDistance) {
    if (!font.IsLoaded() || text.empty() || !(size > 0.0f)) {
        return;
    }
    uint32_t first = static_cast<uint32_t>(_uiIndices.size());
    if (outlineColor) {
        // The outline is four shifted copies along the diagonals, added before the text itself so
        // that the text covers them. They share its command: two visible glyphs give 5 * 2 * 6 =
        // 60 indices.
        const glm::vec2 offsets[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (glm::vec2 o : offsets) {
            font.AppendLine(text, origin + o * outlineDistance, size, *outlineColor, _uiVertices, _uiIndices);
        }
    }
    font.AppendLine(text, origin, size, color, _uiVertices, _uiIndices);
    uint32_t count = static_cast<uint32_t>(_uiIndices.size()) - first;
    // A text of spaces alone adds no quads and needs no command.
    if (count > 0) {
        _uiCommands.push_back(
            {first, count, &font.Atlas(), true, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0.0f});
    }
}

void GlRenderer::EndUi() {
    if (_uiCommands.empty()) {
        return;
    }
    if (!_targetCleared) {
        UseFrameTarget();
    }
    glm::ivec2 size = _target.Size();
    // A view may have left a smaller viewport, and the UI spans the whole target.
    glViewport(0, 0, size.x, size.y);
    UploadDynamic(_uiVertices, _uiIndices);
    _ui->Use();
    _stats.stateChanges += 2; // program, vertex array
    // One unit is one pixel of the target, with the origin at the bottom left.
    SetMat4(*_ui, GlUniform::ViewProj, glm::ortho(0.0f, float(size.x), 0.0f, float(size.y), -1.0f, 1.0f));
    SetVec4(*_ui, GlUniform::BaseColor, glm::vec4(1.0f));
    // Quads lie at z = 0 over a finished scene, so the order of the commands alone decides what is
    // on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UiCommand& c : _uiCommands) {
        (c.texture ? c.texture : &_white)->Bind(0);
        SetFloat(*_ui, GlUniform::TextMode, c.text ? 1.0f : 0.0f);
        SetVec4(*_ui, GlUniform::Fill, c.fill);
        SetFloat(*_ui, GlUniform::Progress, c.progress);
        SetFloat(*_ui, GlUniform::Dissolve, c.dissolve);
        ++_stats.stateChanges; // its texture and effect values
        // The geometry was uploaded once for the whole queue; each command draws its own stretch,
        // given as a byte offset.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++_stats.drawCalls;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::RenderWorldText(const CameraView& view, const GlFont& font,
                                 std::span<const GlVertex> vertices, std::span<const uint32_t> indices,
                                 const glm::mat4& model, int layer) {
    if (indices.empty() || !font.IsLoaded() || !(view.cullingMask & (1u << (layer & 31)))) {
        return;
    }
    if (!_targetCleared) {
        UseFrameTarget();
    }
    UploadDynamic(vertices, indices);
    UseUnlit(view, model, true);
    // The atlas has a single channel, so the shader needs telling to read it as text. The switch
    // is set back after the draw because particles, lines and unlit materials use the same
    // program.
    SetFloat(*_unlit, GlUniform::TextMode, 1.0f);
    font.Atlas().Bind(0);
    _stats.stateChanges += 3; // program, texture, vertex array
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Keeps the text visible from behind as well.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    SetFloat(*_unlit, GlUniform::TextMode, 0.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::EndFrame(glm::ivec2 windowDrawableSize) {
    // A frame in which nothing was drawn still has to be cleared, or the previous picture would be
    // shown again.
    if (!_targetCleared) {
        UseFrameTarget();
    }
    _target.Resolve();
    _target.BlitToWindow(glm::max(windowDrawableSize, glm::ivec2(1)));
    _frameDrawn = true;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) const {
    // Before the first EndFrame there is no resolved picture. Afterwards this returns the last
    // resolved one, at the target's size and not the window's.
    if (!_frameDrawn) {
        return false;
    }
    size = _target.Size();
    std::vector<uint8_t> raw(static_cast<size_t>(size.x) * size.y * 4);
    _target.BindResolvedForReading();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; pictures run top to bottom.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y) {
        // With a height of 3, output row 0 is read from GL row 2 and output row 2 from GL row 0.
        std::copy_n(&raw[static_cast<size_t>(size.y - 1 - y) * row], row,
                    &rgba[static_cast<size_t>(y) * row]);
    }
    return true;
}

} // namespace engine
