#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

class GlMesh;
class GlTexture;

/// Which program draws a material.
enum class GlShaderKind {
    Lit = 0,         ///< directional light + shadow map, ambient, fog, emission
    Unlit = 1,       ///< colour × tint, alpha × intensity, fog (transparent effects, particles, lines)
    Scroll = 2,      ///< a texture scrolling at a speed, with a base alpha
    VerticalFog = 3, ///< a fog layer: colour × intensity, thicker where the view runs through more of it
};

/// The resolved shader values of one material slot.
struct DrawMaterial {
    GlShaderKind kind = GlShaderKind::Lit;
    glm::vec4 baseColor{1.0f};         ///< "_BaseColor" (or "_AlbedoColor")
    glm::vec4 tint{1.0f};              ///< "_Color" (unlit)
    float intensity = 1.0f;            ///< "_Intensity" (unlit: scales alpha)
    glm::vec4 emission{0.0f};          ///< "_EmissionColor" (lit)
    const GlTexture* albedo = nullptr; ///< "_AlbedoMap" (null: white)
    glm::vec2 speed{0.0f};             ///< "_Speed" in texture units per second (scroll)
    float baseAlpha = 1.0f;            ///< "_BaseAlpha" (scroll)
    float fogHeight = 4.0f;            ///< "_FogHeight": depth of the fog layer below its surface
    bool transparent = false;          ///< drawn in the sorted, blended pass
};

/// Where a mesh uploaded in its unit form puts its vertices: each one at `scale` × it + `offset`
/// (then `model` places the result), which gives back the mesh's own vertices exactly.
struct MeshPlacement {
    glm::vec3 scale{1.0f};
    glm::vec3 offset{0.0f};
};

/// One sub-mesh of a visible renderer with its material.
struct DrawItem {
    const GlMesh* mesh = nullptr;
    uint32_t subMesh = 0;
    DrawMaterial material;
    glm::mat4 model{1.0f};
    MeshPlacement placement; ///< of the mesh's vertices (the identity unless it is shared in unit form)
    int layer = 0;           ///< 0–31, tested against the camera's culling mask
    bool castShadows = true;
    bool receiveShadows = true;
};

/// A camera's pass: matrices, the part of the screen it covers, what it clears and which layers it
/// sees.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f}; ///< x, y, width, height as fractions of the screen
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool clearColor = true;
    bool clearDepth = true;
    glm::vec4 background{0.55f, 0.78f, 0.95f, 1.0f};
};

/// The scene's light: one directional light with an optional shadow map, ambient light and fog.
struct GlLighting {
    glm::vec3 direction{0.3f, -0.8f, 0.5f}; ///< the way the light travels (normalised when used)
    glm::vec3 color{1.0f};                  ///< colour × intensity
    glm::vec3 ambient{0.45f, 0.47f, 0.52f};
    bool shadows = true;
    float shadowStrength = 0.55f;
    float shadowDistance = 60.0f; ///< shadows are drawn this far in front of the main camera
    bool fog = false;
    glm::vec4 fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 120.0f;
};

/// One camera-facing particle.
struct BillboardParticle {
    glm::vec3 position{0.0f};
    float size = 1.0f;
    glm::vec4 color{1.0f};
    float rotationDegrees = 0.0f;
};

/// A rectangle of the UI canvas in pixels (origin bottom-left), with its picture and effects.
struct UiQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f}; ///< u0, v0, u1, v1
    glm::vec4 color{1.0f};
    const GlTexture* texture = nullptr; ///< null: white
    float fillAmount = 1.0f;
    int fillMethod = 0;        ///< 0 none, 1 horizontal, 2 vertical, 3 radial
    int fillOrigin = 0;        ///< the edge (radial: the side) the fill grows from, as Image gives it
    bool fillClockwise = true; ///< radial fills
    float progress = 1.0f;     ///< "_Progress": 0 nothing … 1 all
    float dissolve = 0.0f;     ///< "_DissolveAmount": 1 nothing … 0 all
    float rotation = 0.0f;     ///< radians, counter-clockwise about `pivot` (a turned knob)
    glm::vec2 pivot{0.0f};     ///< screen point the quad turns about
};

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;       ///< every draw call, the shadow pass included
    int shadowDrawCalls = 0; ///< of which in the shadow pass
    int instances = 0;       ///< mesh copies those draws drew (a shadow caster counts again)
    int culled = 0;          ///< sub-meshes skipped by frustum culling
    int shadowCulled = 0;    ///< casters in the light's box whose shadow cannot reach the main view
    /// Program, vertex array, texture and material-value switches between draws: what a driver
    /// validates again before the next draw.
    int stateChanges = 0;
    int triangles = 0;       ///< triangles submitted, every copy and the shadow pass included
    int shadowTriangles = 0; ///< of which in the shadow pass
};

} // namespace engine
