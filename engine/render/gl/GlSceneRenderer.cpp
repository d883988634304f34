/*
 * Turns the world's active objects into draw calls and keeps GPU copies of their meshes and
 * textures between frames. Gather walks the world once and fills lists of draw items, particles,
 * world texts and cameras, plus the lighting; ViewOf and DrawCamera then replay those lists for a
 * camera, so Gather has to come first. DrawCanvases works apart from these lists and reads the
 * canvases directly. The lists hold plain pointers to components and cached GPU objects, so they
 * are good just while those live. MeshFor and DrawWorldText share the scratch vertex and index
 * buffers, whose contents last until the next use.
 */
#include "engine/render/gl/GlSceneRenderer.h"

#include "engine/camera/Camera.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

#include <algorithm>
#include <string_view>

#include <cmath>

namespace engine {

namespace {

// Property names resolved to integer ids once, so that the per-slot lookups in AddRenderer and
// DrawCanvas compare no strings. A new shader property needs its id here before those two can read
// it.
struct PropertyIds {
    int baseColor = Material::PropertyToId("_BaseColor");
    int albedoColor = Material::PropertyToId("_AlbedoColor");
    int albedoMap = Material::PropertyToId("_AlbedoMap");
    int mainTex = Material::PropertyToId("_MainTex");
    int emission = Material::PropertyToId("_EmissionColor");
    int color = Material::PropertyToId("_Color");
    int intensity = Material::PropertyToId("_Intensity");
    int speed = Material::PropertyToId("_Speed");
    int baseAlpha = Material::PropertyToId("_BaseAlpha");
    int progress = Material::PropertyToId("_Progress");
    int dissolve = Material::PropertyToId("_DissolveAmount");
    int fogHeight = Material::PropertyToId("_FogHeight");
};

// The table is built on the first call, not during static initialisation, so it does not depend on
// the order in which other files' globals are set up.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

// One NaN or infinite component rejects the whole vector.
bool Finite(const glm::vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Falls back both when the slot has no such property and when its value is not finite, so a bad
// number does not reach the shaders through the colours read here.
glm::vec4 ColorOr(const MeshRenderer& r, int slot, int id, const glm::vec4& fallback) {
    const ShaderProperty* p = r.ResolveProperty(slot, id);
    return p && Finite(p->value) ? p->value : fallback;
}

/// 64-bit FNV-1a over raw bytes, continued from `h`.
uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    // Bytes are read as unsigned so that values from 128 up are not sign-extended before the xor.
    // Overflow of the multiplication wraps, as the hash expects. With size 0 the loop does not run
    // and `h` comes back unchanged.
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return h;
}

// A scalar property sits in the x component of the same four-component value that ColorOr reads;
// the other components are not looked at here.
float FloatOr(const MeshRenderer& r, int slot, int id, float fallback) {
    const ShaderProperty* p = r.ResolveProperty(slot, id);
    return p && std::isfinite(p->value.x) ? p->value.x : fallback;
}

} // namespace

GlSceneRenderer::GlSceneRenderer() = default;
GlSceneRenderer::~GlSceneRenderer() = default;

// Stops at the first part that fails, leaving that part's message in `error`; the font is not
// loaded when the renderer could not be set up.
bool GlSceneRenderer::Init(bool gles, int msaaSamples, int shadowMapSize, std::string& error) {
    if (!_renderer.Init(gles, msaaSamples, shadowMapSize, error)) {
        return false;
    }
    // Baked large enough that 1080-reference text stays crisp on a phone-sized screen.
    return _font.Load(GlFont::DEFAULT_PATH, 48.0f, error);
}

// Returns the GPU copy of a mesh, uploading it when it is new or its revision has moved on, or
// null when there is nothing drawable. The cache keeps ownership of the result. `*placement` is
// set when the copy holds a unit shape that must be scaled and moved back to the mesh's own size
// and place; it stays null when the copy holds the mesh's own vertices.
const GlMesh* GlSceneRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh, const MeshPlacement** placement) {
    // Reset before the early returns, so a caller that reuses its pointer does not apply the
    // placement of an earlier mesh.
    if (placement) {
        *placement = nullptr;
    }
    if (!mesh || mesh->Vertices().empty()) {
        return nullptr;
    }
    // This creates the entry even if validation fails below. Such an entry has no GPU copy and an
    // empty `mesh`, so it is validated again on the next call and dropped by the next
    // ReleaseUnused.
    MeshEntry& e = _meshes[mesh.get()];
    if (e.gpu && e.revision == mesh->Revision()) {
        if (placement && e.placed) {
            *placement = &e.placement;
        }
        return e.gpu.get();
    }
    std::string error;
    if (!mesh->Validate(error)) {
        return nullptr; // a broken mesh is not drawn (its builder already reported it)
    }
    // Has to be read before `e.gpu` is assigned. It separates a mesh without a copy, which may be
    // brought to unit shape and shared, from a changed one, which is uploaded with its own
    // vertices and not hashed.
    const bool firstSight = !e.gpu;
    e.mesh = mesh;
    e.revision = mesh->Revision();
    const auto& pos = mesh->Vertices();
    const auto& nrm = mesh->Normals();
    const auto& uvs = mesh->Uvs();
    const auto& col = mesh->Colors();
    _vertices.resize(pos.size());
    // Normals, UVs and colours may be shorter than the positions: the missing ones become an
    // upward normal, UV (0, 0) and white.
    for (size_t i = 0; i < pos.size(); ++i) {
        GlVertex& v = _vertices[i];
        v.position = pos[i];
        v.normal = i < nrm.size() ? nrm[i] : glm::vec3(0, 1, 0);
        v.uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        v.color = i < col.size() ? col[i] : glm::vec4(1.0f);
    }
    _indices.clear();
    _subMeshes.clear();
    // All sub-meshes go into one index buffer, each remembered as a start and a count. Sub-meshes
    // of 36 and 6 indices give {0, 36} and {36, 6}; the start is the buffer's size before the
    // indices are appended, so the push must come first.
    for (int s = 0; s < mesh->SubmeshCount(); ++s) {
        const auto& idx = mesh->Indices(s);
        _subMeshes.push_back({static_cast<uint32_t>(_indices.size()), static_cast<uint32_t>(idx.size())});
        _indices.insert(_indices.end(), idx.begin(), idx.end());
    }
    uint64_t content = 0;
    e.placed = false;
    if (firstSight) {
        // Rewrites `_vertices` in place when it succeeds, so the hash below sees the unit shape.
        // Two boxes of different sizes can then have equal content and share one GPU copy, each
        // entry keeping its own placement.
        e.placed = ToUnitShape(e.placement);
        // With no bytes to hash this just picks the starting value: unit shapes and meshes with
        // their own vertices start from different seeds.
        content = HashBytes(e.placed ? 0x84222325cbf29ce4ull : 0xcbf29ce484222325ull, nullptr, 0);
        // Hashed field by field, so that any padding inside GlVertex stays out of the result. The
        // indices and sub-mesh ranges follow, since equal vertices can still be cut into different
        // triangles or slots.
        for (const GlVertex& v : _vertices) {
            content = HashBytes(content, &v.position, sizeof v.position);
            content = HashBytes(content, &v.normal, sizeof v.normal);
            content = HashBytes(content, &v.uv, sizeof v.uv);
            content = HashBytes(content, &v.color, sizeof v.color);
        }
        content = HashBytes(content, _indices.data(), _indices.size() * sizeof(uint32_t));
        content = HashBytes(content, _subMeshes.data(), _subMeshes.size() * sizeof(GlSubMesh));
        if (auto it = _meshesByContent.find(content); it != _meshesByContent.end()) {
            // The content map holds weak references, so it does not keep a copy alive by itself.
            // Once the last owner is gone the lock fails and the mesh is uploaded anew.
            if (std::shared_ptr<GlMesh> same = it->second.lock()) {
                e.gpu = std::move(same);
                if (placement && e.placed) {
                    *placement = &e.placement;
                }
                return e.gpu.get();
            }
        }
    }
    if (e.listed) {
        // Its content changes: no later mesh may be given this copy for the old content.
        if (auto it = _meshesByContent.find(e.content);
            it != _meshesByContent.end() && it->second.lock() == e.gpu) {
            _meshesByContent.erase(it);
        }
        e.listed = false;
    }
    if (!e.gpu || e.gpu.use_count() > 1) {
        // A copy shared with other meshes stays theirs when this one changes.
        e.gpu = std::make_shared<GlMesh>();
    }
    e.gpu->Upload(_vertices, _indices, _subMeshes);
    if (firstSight) {
        _meshesByContent[content] = e.gpu;
        e.content = content;
        e.listed = true;
    }
    if (placement && e.placed) {
        *placement = &e.placement;
    }
    return e.gpu.get();
}

// Tries to rewrite `_vertices` as a shape centred on the origin with a size of 1 along each axis
// that is not flat, and stores the scale and offset that undo it. A box from (0, 0, 0) to (2, 4,
// 2) gets centre (1, 2, 1) and extent (2, 4, 2), so its corner (2, 4, 2) becomes (0.5, 0.5, 0.5).
// The tests all run before the first write, so on false the vertices are untouched.
bool GlSceneRenderer::ToUnitShape(MeshPlacement& placement) {
    if (_vertices.empty()) {
        return false;
    }
    glm::vec3 lo = _vertices[0].position, hi = lo;
    for (const GlVertex& v : _vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const glm::vec3 center = (lo + hi) * 0.5f;
    glm::vec3 extent = hi - lo;
    // An infinite or overflowing size cannot be divided out, so such a mesh is refused.
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(extent[axis]) || !std::isfinite(center[axis])) {
            return false;
        }
        if (!(extent[axis] > 1e-6f)) {
            extent[axis] = 1.0f; // a flat axis keeps its place and is not scaled
        }
    }
    // Stretching the unit shape back turns its normals by the inverse scale: only a normal that lies
    // in axes stretched alike (a box's faces, a round cylinder's sides) keeps its direction, so a
    // mesh with any other normal (a cone's sides, a squashed sphere) keeps its own vertices.
    auto same = [](float a, float b) { return std::abs(a - b) <= 1e-6f * std::max(a, b); };
    for (const GlVertex& v : _vertices) {
        // -1 means that no axis has been seen yet; extents are positive by now, so it cannot be
        // mistaken for one. A side normal (0.6, 0, 0.8) passes when the x and z extents match,
        // while (0, 1, 0) touches a single axis and passes with any extents.
        float ratio = -1.0f;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(v.normal[axis]) > 1e-6f) {
                if (ratio >= 0.0f && !same(ratio, extent[axis])) {
                    return false;
                }
                ratio = extent[axis];
            }
        }
    }
    // The unit form must give back every vertex bit for bit (with or without a fused multiply-add),
    // so that surfaces laid exactly on one another keep their depth order.
    for (const GlVertex& v : _vertices) {
        // The multiply and add are tried both as two rounded steps and as one fused step, because
        // the two can differ in the last bit. A NaN position fails here too, since it is unequal
        // to itself.
        for (int axis = 0; axis < 3; ++axis) {
            const float p = v.position[axis];
            const float q = (p - center[axis]) / extent[axis];
            if (q * extent[axis] + center[axis] != p || std::fma(q, extent[axis], center[axis]) != p) {
                return false;
            }
        }
    }
    for (GlVertex& v : _vertices) {
        v.position = (v.position - center) / extent;
    }
    placement.scale = extent;
    placement.offset = center;
    return true;
}

// Returns the GPU copy of a texture, made again when its revision changes, or null for a missing
// or empty one. A new copy destroys the old one, so a pointer from an earlier call is good until
// then.
const GlTexture* GlSceneRenderer::TextureFor(const Texture* texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
        return nullptr;
    }
    TextureEntry& e = _textures[texture];
    if (e.gpu && e.revision == texture->Revision()) {
        return e.gpu.get();
    }
    auto gpu = std::make_unique<GlTexture>();
    std::string error;
    // When creation fails the entry is left as it was, so the next call tries again.
    if (!gpu->Create(texture->Width(), texture->Height(), GlTexture::Format::Rgba8, texture->Pixels(),
                     texture->Filter() == TextureFilter::Bilinear, error,
                     texture->Wrap() == TextureWrap::Repeat)) {
        return nullptr;
    }
    e.gpu = std::move(gpu);
    e.revision = texture->Revision();
    return e.gpu.get();
}

// Drops GPU copies of meshes that nothing but this cache still holds. With `textures` it also
// empties the texture, sprite and UI material caches, which are then filled again on demand. The
// items from Gather point at cached textures, so they must not be drawn after such a call until
// Gather has run again.
void GlSceneRenderer::ReleaseUnused(bool textures) {
    if (textures) {
        _textures.clear();
        _sprites.clear();
        _uiMaterials.clear();
    }
    // A count of 1 is the cache's own reference, and 0 is an entry whose mesh failed validation.
    // This loop runs before the next one, so that content entries whose last copy goes here are
    // removed in the same call.
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        it = it->second.mesh.use_count() <= 1 ? _meshes.erase(it) : std::next(it);
    }
    for (auto it = _meshesByContent.begin(); it != _meshesByContent.end();) {
        it = it->second.expired() ? _meshesByContent.erase(it) : std::next(it);
    }
}

// Adds one draw item per sub-mesh that has a material slot. The placement is copied into each
// item, so the pointer need not outlive the call.
void GlSceneRenderer::AddRenderer(MeshRenderer& r, const GlMesh& mesh, const glm::mat4& model, int layer,
                                  const MeshPlacement* placement) {
    const PropertyIds& ids = Ids();
    // A renderer without materials still draws its first sub-mesh. With 3 sub-meshes and 2
    // materials the third is not drawn.
    size_t slots = std::min(mesh.SubMeshCount(), static_cast<size_t>(std::max(r.MaterialCount(), 1)));
    for (size_t s = 0; s < slots; ++s) {
        int slot = static_cast<int>(s);
        const Material* material = r.RenderMaterial(slot);
        DrawItem item;
        item.mesh = &mesh;
        item.subMesh = static_cast<uint32_t>(s);
        item.model = model;
        if (placement) {
            item.placement = *placement;
        }
        item.layer = layer;
        item.castShadows = r.CastShadows();
        item.receiveShadows = r.ReceiveShadows();
        DrawMaterial& m = item.material;
        // Without a material the name is empty, matches none of the cases below, and the item
        // keeps DrawMaterial's default kind.
        const std::string& shader = material ? material->Shader() : std::string();
        if (shader == "UnlitTransparent") {
            m.kind = GlShaderKind::Unlit;
            m.transparent = true;
        } else if (shader == "ScrollingTexture") {
            m.kind = GlShaderKind::Scroll;
            m.transparent = true;
        } else if (shader == "VerticalFog") {
            m.kind = GlShaderKind::VerticalFog;
            m.transparent = true;
        } else if (shader.rfind("UI", 0) == 0) {
            m.kind = GlShaderKind::Unlit; // a UI material on a mesh: drawn flat
            m.transparent = true;
        }
        // The albedo colour wins over the base colour, and white stands in when neither is set or
        // finite.
        glm::vec4 base = ColorOr(r, slot, ids.baseColor, glm::vec4(1.0f));
        m.baseColor = ColorOr(r, slot, ids.albedoColor, base);
        m.emission = ColorOr(r, slot, ids.emission, glm::vec4(0.0f));
        m.tint = ColorOr(r, slot, ids.color, glm::vec4(1.0f));
        m.intensity = FloatOr(r, slot, ids.intensity, 1.0f);
        // Read as a full vector, then cut to x and y; a non-finite z or w therefore also sends the
        // speed back to zero.
        glm::vec4 speed = ColorOr(r, slot, ids.speed, glm::vec4(0.0f));
        m.speed = glm::vec2(speed);
        m.baseAlpha = FloatOr(r, slot, ids.baseAlpha, 1.0f);
        m.fogHeight = FloatOr(r, slot, ids.fogHeight, 4.0f);
        // The albedo map comes first and the main texture is the second choice. If neither gives a
        // usable picture, `albedo` is null.
        const Texture* tex = r.ResolveTexture(slot, ids.albedoMap);
        m.albedo = TextureFor(tex ? tex : r.ResolveTexture(slot, ids.mainTex));
        // A lit surface counts as see-through by its alpha alone: 0.95 moves it to the blended
        // items, 0.9995 leaves it opaque.
        if (m.kind == GlShaderKind::Lit && m.baseColor.a < 0.999f) {
            m.transparent = true;
        }
        // Comes after the alpha test, so lit surfaces that have just become transparent lose their
        // shadow as well.
        if (m.transparent) {
            item.castShadows = false;
        }
        _items.push_back(item);
    }
}

// Sorts a component by its exact class and remembers the answer, so the chain of casts runs once
// per class and later lookups are a short scan over pointers. Subclasses of the listed types count
// as drawn, because the casts accept them. A new drawable type has to be added both here and in
// Gather's own chain; otherwise Gather skips it as Other.
GlSceneRenderer::GatherKind GlSceneRenderer::KindOf(const Component& component) {
    const std::type_info* type = &typeid(component);
    for (const auto& [known, kind] : _kinds) {
        if (known == type) {
            return kind;
        }
    }
    const Component* c = &component;
    const bool drawn = dynamic_cast<const MeshFilter*>(c) || dynamic_cast<const MeshRenderer*>(c) ||
                       dynamic_cast<const ParticleSystem*>(c) || dynamic_cast<const Camera*>(c) ||
                       dynamic_cast<const WorldText*>(c) || dynamic_cast<const Light*>(c);
    const GatherKind kind = drawn ? GatherKind::Drawn : GatherKind::Other;
    _kinds.emplace_back(type, kind); // once per component class
    return kind;
}

// Rebuilds the frame's lists and lighting from scratch. The vectors are cleared rather than
// replaced, which lets them reuse their storage.
void GlSceneRenderer::Gather(World& world) {
    ++_frames;
    _items.clear();
    _particles.clear();
    _particleRuns.clear();
    _worldTexts.clear();
    _cameras.clear();
    _lighting = GlLighting{};
    bool haveLight = false;
    world.ForEachObject([&](GameObject& object) {
        if (!object.ActiveInHierarchy()) {
            return;
        }
        // Filter and renderer may come in either order among the components, so they are paired
        // after the loop. If an object has several enabled ones, the last of each is used.
        MeshFilter* filter = nullptr;
        MeshRenderer* renderer = nullptr;
        for (const auto& c : object.Components()) {
            if (!c->Enabled()) {
                continue;
            }
            Component* comp = c.get();
            const GatherKind kind = KindOf(*comp);
            if (kind == GatherKind::Other) {
                continue; // most components: no cast at all
            }
            if (auto* f = dynamic_cast<MeshFilter*>(comp)) {
                filter = f;
            } else if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
                renderer = r;
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                // Particles of all systems lie in one array, and each run stores an index and a
                // count because the array may move as it grows. Systems with 3 and 5 particles
                // give the runs {0, 3} and {3, 5}; an empty system adds none.
                size_t first = _particles.size();
                for (const Particle& p : ps->Particles()) {
                    _particles.push_back({ps->ParticleWorldPosition(p), p.size, p.color, 0.0f});
                }
                if (_particles.size() > first) {
                    _particleRuns.push_back({first, _particles.size() - first, object.Layer()});
                }
            } else if (auto* camera = dynamic_cast<Camera*>(comp)) {
                _cameras.push_back(camera);
            } else if (auto* text = dynamic_cast<WorldText*>(comp)) {
                if (!text->GetText().empty() && text->Alpha() > 0.0f) {
                    _worldTexts.push_back(text);
                }
            } else if (auto* light = dynamic_cast<Light*>(comp)) {
                // The first enabled directional light in visiting order lights the scene; later
                // ones and lights of other types are ignored.
                if (!haveLight && light->Type() == LightType::Directional) {
                    haveLight = true;
                    _lighting.direction = light->Direction();
                    _lighting.color = glm::vec3(light->Color()) * light->Intensity();
                    _lighting.shadows = light->Shadows();
                }
            }
        }
        if (filter && renderer) {
            const MeshPlacement* placement = nullptr;
            if (const GlMesh* mesh = MeshFor(filter->SharedMesh(), &placement)) {
                AddRenderer(*renderer, *mesh, object.GetTransform().LocalToWorldMatrix(), object.Layer(),
                            placement);
            }
        }
    });
    // Without a directional light there is no direction to cast shadows along, so they are
    // switched off whatever GlLighting starts with.
    if (!haveLight) {
        _lighting.shadows = false;
    }
    // By depth, ties in scene order (insertion sort: stable and allocation-free).
    for (size_t i = 1; i < _cameras.size(); ++i) {
        for (size_t j = i; j > 0 && _cameras[j - 1]->Depth() > _cameras[j]->Depth(); --j) {
            std::swap(_cameras[j - 1], _cameras[j]);
        }
    }
    // Without an active SceneLighting, ambient light and fog keep GlLighting's defaults.
    if (const engine::SceneLighting* env = engine::SceneLighting::Active()) {
        _lighting.ambient = glm::vec3(env->AmbientColor());
        _lighting.fog = env->FogEnabled();
        _lighting.fogColor = env->FogColor();
        _lighting.fogStart = env->FogStart();
        _lighting.fogEnd = env->FogEnd();
    }
    _renderer.SetLighting(_lighting);
    // Every 600th call drops meshes no longer in use. Textures stay, because the items just
    // gathered point at them.
    if (_frames % 600 == 0) {
        ReleaseUnused(false);
    }
}

// Copies a camera's state into the plain view that the renderer takes. The switch sets just what
// differs from CameraView's defaults; DepthOnly leaves the colours standing, so such a camera
// draws over the picture of those before it.
CameraView GlSceneRenderer::ViewOf(const Camera& camera) {
    // A bright sky for cameras that clear to "the skybox".
    constexpr glm::vec4 SKY_COLOR{0.56f, 0.80f, 0.96f, 1.0f};
    CameraView v;
    v.view = camera.ViewMatrix();
    v.projection = camera.ProjectionMatrix();
    v.position = camera.GetTransform().Position();
    v.viewport = camera.Viewport();
    v.cullingMask = camera.CullingMask().value;
    switch (camera.ClearFlags()) {
    case CameraClearFlags::Skybox:
        v.background = SKY_COLOR;
        break;
    case CameraClearFlags::SolidColor:
        v.background = camera.ClearColor();
        break;
    case CameraClearFlags::DepthOnly:
        v.clearColor = false;
        break;
    case CameraClearFlags::Nothing:
        v.clearColor = false;
        v.clearDepth = false;
        break;
    }
    return v;
}

// Clears the picture to a dark grey when there is nothing to show: no items are passed, so
// RenderView has just its clear to do.
void GlSceneRenderer::DrawEmptyView() {
    CameraView none;
    none.background = glm::vec4(0.12f, 0.13f, 0.16f, 1.0f);
    none.cullingMask = 0;
    _renderer.RenderView(none, {});
}

// Draws everything gathered as one camera sees it. The shadow map has to be drawn before
// RenderView, whose lit surfaces read it; particles and world texts are blended, so they come
// after the items they lie over.
void GlSceneRenderer::DrawCamera(const CameraView& view, bool withShadows) {
    if (withShadows) {
        _renderer.RenderShadows(view, _items);
    }
    _renderer.RenderView(view, _items);
    for (const ParticleRun& run : _particleRuns) {
        _renderer.RenderParticles(
            view, std::span<const BillboardParticle>(_particles).subspan(run.first, run.count), run.layer);
    }
    for (const WorldText* text : _worldTexts) {
        DrawWorldText(view, *text);
    }
}

namespace {

/// Calls fn(line, index) for each line of the text, without allocating.
template <class F> void ForEachLine(std::string_view text, F&& fn) {
    // Empty text still gives one empty line, and a trailing line break gives an empty last line:
    // "a\n" calls fn with "a" and then "". LineCount counts the same way, and DrawWorldText needs
    // the two to agree for its block height.
    int index = 0;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), index++);
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

int LineCount(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

/// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom … 1 top) place of an anchor.
glm::vec2 AnchorFractions(TextAnchor a) {
    // Expects the anchors numbered 0 to 8 in rows of three from the upper left. Value 5 gives 5 %
    // 3 = 2, so x = 1 (right), and 5 / 3 = 1, so y = 0.5 (middle). The division by 3 must stay an
    // integer one.
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

constexpr float LINE_SPACING = 1.15f;

} // namespace

void GlSceneRenderer::DrawWorldText(const CameraView& view, const WorldText& text) {
    float size = text.Size();
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // the second test refuses infinity.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        return;
    }
    _vertices.clear();
    _indices.clear();
    glm::vec2 anchor = AnchorFractions(text.Alignment());
    std::string_view all = text.GetText();
    float lineHeight = size * LINE_SPACING;
    float blockHeight = lineHeight * static_cast<float>(LineCount(all));
    // The block's top relative to the object: a middle anchor centres the block on it.
    float top = blockHeight * anchor.y;
    ForEachLine(all, [&](std::string_view line, int index) {
        float width = _font.MeasureLine(line, size);
        float baseline = top - _font.Ascent(size) - lineHeight * static_cast<float>(index);
        _font.AppendLine(line, {-width * anchor.x, baseline}, size, text.Color(), _vertices, _indices);
    });
    _renderer.RenderWorldText(view, _font, _vertices, _indices, text.GetTransform().LocalToWorldMatrix(),
                              text.GetGameObject().Layer());
}

// Looks a picture up by its path and keeps the answer, null included, so a missing file is not
// asked for again until ReleaseUnused empties the map.
const Texture* GlSceneRenderer::SpriteFor(World& world, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    if (auto it = _sprites.find(path); it != _sprites.end()) {
        return it->second;
    }
    // Loaded (and an error logged) once; a missing picture draws as a plain rectangle.
    const Texture* texture = world.Assets().Load<Texture>(path);
    _sprites.emplace(path, texture);
    return texture;
}

// Works like SpriteFor, with UI materials in a map of their own; a null result is kept as well.
const Material* GlSceneRenderer::MaterialFor(World& world, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    if (auto it = _uiMaterials.find(path); it != _uiMaterials.end()) {
        return it->second;
    }
    const Material* material = world.Assets().Load<Material>(path);
    _uiMaterials.emplace(path, material);
    return material;
}

void GlSceneRenderer::DrawCanvases(World& world) {
    // Sorted in a copy, so the shared list of canvases keeps its own order. Lower sorting orders
    // are drawn first and end up underneath.
    _canvases.assign(Canvas::AllCanvases().begin(), Canvas::AllCanvases().end());
    // Insertion sort: stable like std::stable_sort, but without its temporary buffer each frame.
    for (size_t i = 1; i < _canvases.size(); ++i) {
        for (size_t j = i; j > 0 && _canvases[j - 1]->SortingOrder() > _canvases[j]->SortingOrder(); --j) {
            std::swap(_canvases[j - 1], _canvases[j]);
        }
    }
    _renderer.BeginUi();
    for (Canvas* canvas : _canvases) {
        if (canvas->IsActiveAndEnabled()) {
            DrawCanvas(world, *canvas);
        }
    }
    _renderer.EndUi();
}

// Turns one canvas into quads and text between BeginUi and EndUi. Elements are drawn in the order
// of the canvas's list, and a graphic that is neither an Image nor a Text draws nothing.
void GlSceneRenderer::DrawCanvas(World& world, Canvas& canvas) {
    const PropertyIds& ids = Ids();
    // Must come before the loop, which reads the screen rectangles that the layout works out.
    canvas.UpdateLayout();
    for (const Ref<RectTransform>& handle : canvas.Elements()) {
        RectTransform* rect = handle.Get();
        // The handle yields null when its element no longer exists.
        if (!rect || !rect->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        Graphic* graphic = rect->GetGraphic();
        if (!graphic || !graphic->IsActiveAndEnabled()) {
            continue;
        }
        glm::vec2 min = rect->ScreenMin(), max = rect->ScreenMax();
        glm::vec4 color = graphic->DrawColor();
        // Pixels per reference unit of this element (the canvas scale and the element's own).
        float scale = rect->RectSize().y > 0.0f ? (max.y - min.y) / rect->RectSize().y : canvas.ScaleFactor();
        const Outline* outline = graphic->GetGameObject().GetComponent<Outline>();
        // A disabled outline is treated as none, so the code below has one pointer to test.
        if (outline && !outline->IsActiveAndEnabled()) {
            outline = nullptr;
        }
        glm::vec4 outlineColor = outline ? outline->EffectColor() : glm::vec4(0.0f);
        if (outline && outline->UseGraphicAlpha()) {
            outlineColor.a *= color.a;
        }
        // The sign of the distance does not matter, because copies are drawn towards all four
        // diagonals. It is scaled from reference units to pixels like the font size.
        glm::vec2 outlineDistance = outline ? glm::abs(outline->EffectDistance()) * scale : glm::vec2(0.0f);

        if (auto* image = dynamic_cast<Image*>(graphic)) {
            UiQuad q;
            q.min = min;
            q.max = max;
            q.color = color;
            q.texture = TextureFor(SpriteFor(world, image->Sprite()));
            // The layout ignores rotation, but a turned element (the flat wheel) is drawn turned about
            // its pivot; its children keep their places.
            const glm::vec3 right = rect->GetTransform().Right();
            if (const float angle = std::atan2(right.y, right.x); std::abs(angle) > 1e-5f) {
                q.rotation = angle;
                q.pivot = glm::vec2(rect->GetTransform().Position());
            }
            if (image->Type() == ImageType::Filled) {
                q.fillAmount = image->FillAmount();
                q.fillOrigin = image->FillOrigin();
                q.fillClockwise = image->FillClockwise();
                q.fillMethod = image->GetFillMethod() == FillMethod::Horizontal ? 1
                               : image->GetFillMethod() == FillMethod::Vertical ? 2
                                                                                : 3;
            }
            // The material's colour multiplies the image's own. Its texture is a fallback, used
            // when the image has no usable sprite.
            if (const Material* m = MaterialFor(world, image->Material())) {
                if (m->HasProperty(ids.color)) {
                    q.color *= m->GetColor(ids.color);
                }
                if (m->Shader() == "UIProgress") {
                    q.progress = m->HasProperty(ids.progress) ? m->GetFloat(ids.progress) : 1.0f;
                } else if (m->Shader() == "UIDissolve") {
                    q.dissolve = m->GetFloat(ids.dissolve);
                }
                if (!q.texture) {
                    q.texture = TextureFor(m->GetTexture(ids.mainTex));
                }
            }
            // Needs the final texture for its size, so it follows the material fallback. It may
            // change the rectangle, so it comes before the outline copies are made from `q`.
            if (q.texture) {
                image->FitToPicture(q.min, q.max, q.texture->Width(), q.texture->Height());
            }
            if (outline) {
                const glm::vec2 offsets[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
                // The outline is the same quad in one flat colour, shifted four times: a distance
                // of (2, 2) gives copies at (±2, ±2). They are submitted before the image so that
                // it covers them.
                for (glm::vec2 o : offsets) {
                    UiQuad under = q;
                    under.min += o * outlineDistance;
                    under.max += o * outlineDistance;
                    under.color = outlineColor;
                    _renderer.UiImage(under);
                }
            }
            _renderer.UiImage(q);
        } else if (auto* text = dynamic_cast<Text*>(graphic)) {
            std::string_view all = text->GetText();
            if (all.empty()) {
                continue;
            }
            float size = static_cast<float>(text->FontSize()) * scale;
            glm::vec2 anchor = AnchorFractions(text->Alignment());
            float lineHeight = size * LINE_SPACING;
            // Text wraps at spaces to stay inside its rectangle.
            _font.WrapLines(all, size, max.x - min.x, _lines);
            float blockHeight = lineHeight * static_cast<float>(_lines.size());
            // The top of the text block inside the rectangle, by the anchor's vertical part.
            float top = anchor.y >= 1.0f   ? max.y
                        : anchor.y <= 0.0f ? min.y + blockHeight
                                           : (min.y + max.y + blockHeight) * 0.5f;
            for (size_t index = 0; index < _lines.size(); ++index) {
                std::string_view line = _lines[index];
                float width = _font.MeasureLine(line, size);
                // Shares out the space left beside the line: 80 pixels of text in a rectangle 200
                // wide start 60 in when centred and 120 in when right-aligned.
                float x = min.x + (max.x - min.x - width) * anchor.x;
                float baseline = top - _font.Ascent(size) - lineHeight * static_cast<float>(index);
                _renderer.UiText(_font, line, {x, baseline}, size, color, outline ? &outlineColor : nullptr,
                                 outlineDistance);
            }
        }
    }
}

} // namespace engine
