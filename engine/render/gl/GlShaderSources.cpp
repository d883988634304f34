/*
 * Holds the GLSL stage bodies for meshes, the shadow map and the UI, as plain string constants
 * that need a version line put before them to compile. Stages are joined by the names of their
 * `out` and `in` variables, so a rename on one side has to be made on the other. Attribute
 * locations are fixed in the text: 0 to 3 come from the vertex and 4 to 14 from the instance, and
 * the vertex arrays must use the same numbers. The lit and shadow vertex stages place a vertex by
 * the same formula, which keeps a shadow lined up with its caster. Fragment stages for surfaces in
 * the world get their fog from one macro, spliced in as a string literal between two raw strings.
 */
#include "engine/render/gl/GlShaderSources.h"

namespace engine::gl_sources {

// Places one mesh per draw, with the model and normal matrices as uniforms. It suits the fragment
// stages that take their colours from uniforms (unlit, scroll and vertical fog). It cannot be
// paired with LIT_FRAGMENT, which reads vBaseColor and vEmission, as only the instanced vertex
// stage writes those. The world position is worked out once and feeds the fog, the shadow position
// and gl_Position, so the three agree. vNormal goes out unnormalised, because interpolation would
// shorten it again anyway.
const char* const MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Lit meshes are drawn instanced: each instance brings its placement, its normal matrix and its
// material colours as attributes (locations 4–14), so every copy of a mesh with the same texture
// goes in one draw whatever its colour and size. A mesh shared in its unit form is stretched back
// by aPlaceScale and aPlaceOffset first (giving its own vertices exactly). `flat` keeps the colours
// exactly as given.
const char* const LIT_INSTANCED_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec4 aBaseColor;
layout(location = 12) in vec4 aEmission;
layout(location = 13) in vec3 aPlaceScale;
layout(location = 14) in vec3 aPlaceOffset;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
flat out vec4 vBaseColor;
flat out vec4 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition * aPlaceScale + aPlaceOffset, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vBaseColor = aBaseColor;
    vEmission = aEmission;
    vShadowPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Distance fog shared by the world shaders: x = start, y = end, z = 1 when on.
#define FOG_FUNCTION                                                                                         \
    "uniform vec3 uCameraPos;\n"                                                                             \
    "uniform vec4 uFogColor;\n"                                                                              \
    "uniform vec3 uFogParams;\n"                                                                             \
    "vec3 ApplyFog(vec3 color, vec3 worldPos) {\n"                                                           \
    "    float d = distance(worldPos, uCameraPos);\n"                                                        \
    "    float f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);\n"         \
    "    return mix(color, uFogColor.rgb, f * uFogParams.z * uFogColor.a);\n"                                \
    "}\n"

// Shadow dims only the directional term: ambient and emission stay, so a shaded surface is never
// darker than those two leave it. uLightDir is the way the light travels, hence the minus sign,
// and must arrive with length 1. ShadowFactor averages four comparisons half a texel around the
// point. With strength 0.55, a point lit in two of four gets mix(1.0, 0.5, 0.55) = 0.725, and one
// lit in none gets 0.45. The bias grows from 1 times its base facing the light to nearly 4 times
// at grazing angles. Points beyond the map's sides or far end count as lit.
const char* const LIT_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
flat in vec4 vBaseColor;
flat in vec4 vEmission;
layout(location = 0) out vec4 oColor;
uniform sampler2D uAlbedoMap;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadowParams; // strength, texel size, depth bias
)" FOG_FUNCTION R"(
float ShadowFactor(float ndl) {
    if (uShadowParams.x <= 0.0) {
        return 1.0;
    }
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // Steeper surfaces need more bias against acne.
    float bias = uShadowParams.z * (1.0 + 3.0 * (1.0 - ndl));
    float t = uShadowParams.y * 0.5;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z - bias));
    lit += texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z - bias));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z - bias));
    lit += texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z - bias));
    return mix(1.0, lit * 0.25, uShadowParams.x);
}
void main() {
    vec4 albedo = vBaseColor * texture(uAlbedoMap, vUv) * vColor;
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = ndl > 0.0 ? ShadowFactor(ndl) : 1.0;
    vec3 color = albedo.rgb * (uAmbient + uLightColor * (ndl * shadow)) + vEmission.rgb;
    oColor = vec4(ApplyFog(color, vWorldPos), albedo.a);
}
)";

// In text mode the texture is a one-channel mask: its red value becomes the alpha and the colour
// turns white, so the glyph takes its colour from the uniforms and the vertex. Without this step,
// text would be drawn in shades of red. Intensity scales alpha alone: a mask value of 0.5 with
// intensity 0.5 and opaque colours gives alpha 0.25, with the colour unchanged. The colour is not
// multiplied by its alpha, so the blend has to do that. Fog alters the colour and leaves alpha as
// it is.
const char* const UNLIT_FRAGMENT = R"(
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform vec4 uBaseColor;
uniform vec4 uTint;
uniform float uIntensity;
uniform sampler2D uAlbedoMap;
uniform float uTextMode;
)" FOG_FUNCTION R"(
void main() {
    vec4 t = texture(uAlbedoMap, vUv);
    if (uTextMode > 0.5) {
        t = vec4(1.0, 1.0, 1.0, t.r);
    }
    vec4 c = uBaseColor * uTint * t * vColor;
    c.a *= uIntensity;
    oColor = vec4(ApplyFog(c.rgb, vWorldPos), c.a);
}
)";

// The scroll offset is cut to its fraction before it is added to vUv, so a large time does not eat
// up the precision of the coordinates. At speed 0.25 and time 10 the offset is 2.5, which becomes
// 0.5, the same place on a repeating texture. A negative speed works too, as fract(-0.25) is 0.75.
// The sum may pass 1 (0.8 + 0.5 = 1.3), so the texture must be created with repeat on, or its edge
// pixels would smear across the surface.
const char* const SCROLL_FRAGMENT = R"(
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform vec4 uBaseColor;
uniform sampler2D uAlbedoMap;
uniform vec2 uSpeed;
uniform float uBaseAlpha;
uniform float uTime;
)" FOG_FUNCTION R"(
void main() {
    vec2 uv = vUv + fract(uSpeed * uTime);
    vec4 c = uBaseColor * texture(uAlbedoMap, uv) * vColor;
    c.a *= uBaseAlpha;
    oColor = vec4(ApplyFog(c.rgb, vWorldPos), c.a);
}
)";

// A fog layer drawn on its surface (a plane or a box over water or a chasm). The view ray runs
// `uFogHeight` down through the layer, longer the flatter it looks, so the fog thickens towards the
// horizon; slowly drifting noise breaks it into wisps. Colour `_Color`, density `_Intensity`.
const char* const VERTICAL_FOG_FRAGMENT = R"(
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform vec4 uTint;
uniform float uIntensity;
uniform float uFogHeight;
uniform float uTime;
)" FOG_FUNCTION R"(
float FogHash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}
float FogNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = FogHash(i);
    float b = FogHash(i + vec2(1.0, 0.0));
    float c = FogHash(i + vec2(0.0, 1.0));
    float d = FogHash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}
void main() {
    vec3 toFragment = vWorldPos - uCameraPos;
    float len = length(toFragment);
    float down = len > 0.0001 ? abs(toFragment.y) / len : 1.0;
    float through = max(uFogHeight, 0.0) / max(down, 0.08);
    vec2 p = vWorldPos.xz * 0.35 + vec2(uTime * 0.15, uTime * 0.05);
    float n = 0.6 * FogNoise(p) + 0.4 * FogNoise(p * 2.3 + vec2(7.0, 3.0));
    float density = max(uIntensity, 0.0) * (0.75 + 0.5 * n);
    float alpha = clamp((1.0 - exp(-density * through)) * uTint.a, 0.0, 1.0);
    oColor = vec4(ApplyFog(uTint.rgb * vColor.rgb, vWorldPos), alpha);
}
)";

// Shadow casters are drawn instanced with the lit meshes' instance layout (only the placement).
const char* const SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 13) in vec3 aPlaceScale;
layout(location = 14) in vec3 aPlaceOffset;
uniform mat4 uViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProj * (model * vec4(aPosition * aPlaceScale + aPlaceOffset, 1.0));
}
)";

// The colour is a constant because the lit stage compares depths, and depth comes from the
// rasteriser without any code here. Nothing is sampled or discarded, so a caster throws the shadow
// of its whole geometry, even where its texture is transparent. Giving it cut-out shadows would
// need the texture coordinates, which SHADOW_VERTEX does not pass on.
const char* const SHADOW_FRAGMENT = R"(
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vec4(1.0);
}
)";

// The normal attribute carries no normal here: its x and y hold the position inside the quad, from
// 0 at the left and bottom to 1 at the right and top. UI_FRAGMENT needs this apart from vUv,
// because a sprite may cover only part of its texture. For a sprite spanning u 0.5 to 0.75, a
// horizontal fill of 0.5 must cut at local x 0.5, halfway over the quad, not at u 0.5, which is
// its left edge. There is no model matrix, so any turn of the quad must already be in the vertex
// positions.
const char* const UI_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vUv = aUv;
    vLocal = aNormal.xy;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fill: x = amount, y = method (0 none, 1 horizontal, 2 vertical, 3 radial), z = origin
// (horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top,
// 3 left), w = 1 for clockwise. Progress builds the picture up in blocks from the bottom (0 nothing, 1 all);
// dissolve eats it away in noise (1 nothing, 0 all).
const char* const UI_FRAGMENT = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform vec4 uBaseColor;
uniform sampler2D uAlbedoMap;
uniform vec4 uFill;
uniform float uProgress;
uniform float uDissolve;
uniform float uTextMode;
float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = Hash(i);
    float b = Hash(i + vec2(1.0, 0.0));
    float c = Hash(i + vec2(0.0, 1.0));
    float d = Hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}
void main() {
    vec4 t = texture(uAlbedoMap, vUv);
    if (uTextMode > 0.5) {
        t = vec4(1.0, 1.0, 1.0, t.r);
    }
    vec4 c = uBaseColor * vColor * t;
    int method = int(uFill.y + 0.5);
    int origin = int(uFill.z + 0.5);
    if (method == 1 && (origin == 1 ? 1.0 - vLocal.x : vLocal.x) > uFill.x) {
        discard;
    }
    if (method == 2 && (origin == 1 ? 1.0 - vLocal.y : vLocal.y) > uFill.x) {
        discard;
    }
    if (method == 3) {
        vec2 d = vLocal - vec2(0.5);
        vec2 s = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0)
                                                                                          : vec2(-1.0, 0.0);
        float turn = s.x * d.y - s.y * d.x; // > 0 when d is counter-clockwise of s
        float a = atan(uFill.w > 0.5 ? -turn : turn, dot(s, d)) / 6.2831853;
        if (a < 0.0) {
            a += 1.0;
        }
        if (a > uFill.x || uFill.x <= 0.0) {
            discard;
        }
    }
    if (uProgress < 1.0) {
        vec2 cell = floor(vLocal * 8.0);
        float order = (cell.y + 0.999 * Hash(cell)) / 8.0;
        if (order >= uProgress) {
            discard;
        }
    }
    if (uDissolve > 0.0) {
        float n = 0.999 * Noise(vLocal * 12.0);
        if (n < uDissolve) {
            discard;
        }
        // A warm rim where the picture is being eaten.
        c.rgb = mix(c.rgb, vec3(1.0, 0.6, 0.1), clamp(1.0 - (n - uDissolve) * 12.0, 0.0, 1.0));
    }
    if (c.a <= 0.002) {
        discard;
    }
    oColor = c;
}
)";

} // namespace engine::gl_sources
