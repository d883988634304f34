#pragma once

#include "engine/render/gl/GlFont.h"
#include "engine/render/gl/GlRenderer.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class Component;
class Material;
class Mesh;
class MeshRenderer;
class Texture;
class World;
class WorldText;

/// Turns a world's components into the renderer's draw lists: every MeshFilter + MeshRenderer
/// (one item per sub-mesh and material slot, with property blocks resolved), the directional
/// Light, the active GlLighting, and ParticleSystem particles. Meshes and textures are uploaded
/// once and again only when their revision changes. Meshes with the same vertices and indices
/// (primitives of one size built by each filter, a prefab's copies) share one GPU mesh, so the
/// renderer can draw them as instances of it. Steady-state frames allocate nothing.
class GlSceneRenderer {
public:
    GlSceneRenderer();
    ~GlSceneRenderer();

    /// Builds the renderer and loads the UI font. False with the reason.
    bool Init(bool gles, int msaaSamples, int shadowMapSize, std::string& error);

    /// Collects what the world shows this frame.
    void Gather(World& world);
    /// The draw items gathered (tests and the overlay read them).
    const std::vector<DrawItem>& Items() const { return _items; }
    const GlLighting& Lighting() const { return _lighting; }
    /// The enabled cameras on active objects, by depth (the draw order).
    const std::vector<Camera*>& Cameras() const { return _cameras; }

    /// Draws the gathered scene through one camera (mesh items, then particles and world text).
    void DrawCamera(const CameraView& view, bool withShadows);
    /// Draws the gathered scene through every camera in depth order, with one shadow map a frame
    /// fitted to `main` (the first camera when there is none) and a plain background when no
    /// camera is enabled. `afterCamera(camera, view)` runs after each camera's pass (the
    /// desktop's debug shapes); no call allocates.
    template <class AfterCamera> void DrawCameras(const Camera* main, AfterCamera&& afterCamera) {
        if (_cameras.empty()) {
            DrawEmptyView();
        }
        bool shadowsDone = false;
        for (Camera* camera : _cameras) {
            CameraView view = ViewOf(*camera);
            if (!shadowsDone) {
                shadowsDone = true;
                Renderer().RenderShadows(main ? ViewOf(*main) : view, _items);
            }
            DrawCamera(view, false);
            afterCamera(*camera, view);
        }
    }
    void DrawCameras(const Camera* main) {
        DrawCameras(main, [](const Camera&, const CameraView&) {});
    }
    /// What a camera sees: its matrices, viewport, culling mask and how it clears.
    static CameraView ViewOf(const Camera& camera);
    /// Draws every enabled UI canvas over the picture, lowest sorting order first: images (sprite,
    /// colour, fill, the "UIProgress" and "UIDissolve" materials), text and outlines.
    void DrawCanvases(World& world);
    /// A texture or material asset by content path, looked up once (null when it fails to load).
    const Texture* SpriteFor(World& world, const std::string& path);
    const Material* MaterialFor(World& world, const std::string& path);

    /// The GPU copy of a texture asset (uploaded on first use and when it changes), or null.
    const GlTexture* TextureFor(const Texture* texture);
    /// Uploads the mesh if needed and returns its GPU copy, or null for an empty mesh. A mesh seen
    /// for the first time with the same content as one already uploaded gets that one's copy; a mesh
    /// that changes afterwards gets its own. A shape that is the same as another but for a stretch
    /// along the axes (boxes, planes and round cylinders of any size) is uploaded in its unit form
    /// and shared; `placement` (when given) is then set to the stretch and offset that place the
    /// unit form exactly where the mesh's own vertices are (null: the GPU copy has the mesh's
    /// vertices).
    const GlMesh* MeshFor(const std::shared_ptr<Mesh>& mesh, const MeshPlacement** placement = nullptr);
    /// Forgets textures (assets may be released with the scenes) and meshes nobody else holds.
    void ReleaseUnused(bool textures);

    GlRenderer& Renderer() { return _renderer; }
    const GlFont& Font() const { return _font; }

private:
    /// A plain background for a frame with no camera.
    void DrawEmptyView();
    struct MeshEntry {
        std::shared_ptr<Mesh> mesh; // held so that its address cannot be reused while cached
        uint32_t revision = 0;
        std::shared_ptr<GlMesh> gpu;
        uint64_t content = 0; ///< the hash `gpu` is listed under for sharing
        bool listed = false;
        bool placed = false; ///< `gpu` holds the unit form, placed by `placement`
        MeshPlacement placement;
    };
    struct TextureEntry {
        uint32_t revision = 0;
        std::unique_ptr<GlTexture> gpu;
    };
    struct ParticleRun {
        size_t first;
        size_t count;
        int layer;
    };
    /// Whether a component's class is one the gather reads (a mesh filter or renderer, particles, a
    /// camera, world text or a light), learnt once per class: most components are neither and then
    /// cost no cast a frame.
    enum class GatherKind : uint8_t { Other, Drawn };
    GatherKind KindOf(const Component& component);
    /// Turns the vertices being uploaded into their unit form (centred, each axis 1 long) when the
    /// mesh can be drawn from it by a scale and an offset; false leaves them as they are.
    bool ToUnitShape(MeshPlacement& placement);
    void AddRenderer(MeshRenderer& renderer, const GlMesh& mesh, const glm::mat4& model, int layer,
                     const MeshPlacement* placement);
    void DrawCanvas(World& world, Canvas& canvas);
    void DrawWorldText(const CameraView& view, const WorldText& text);

    GlRenderer _renderer;
    GlFont _font;
    std::unordered_map<const Mesh*, MeshEntry> _meshes;
    /// Uploaded meshes by a hash of their vertices, indices and sub-meshes.
    std::unordered_map<uint64_t, std::weak_ptr<GlMesh>> _meshesByContent;
    std::unordered_map<const Texture*, TextureEntry> _textures;
    std::vector<DrawItem> _items;
    std::vector<BillboardParticle> _particles;
    std::vector<ParticleRun> _particleRuns;
    GlLighting _lighting;
    std::vector<GlVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<GlSubMesh> _subMeshes;
    std::vector<const WorldText*> _worldTexts;
    std::vector<Camera*> _cameras;
    std::vector<std::pair<const std::type_info*, GatherKind>> _kinds;
    std::vector<std::string_view> _lines;
    std::vector<Canvas*> _canvases;
    std::unordered_map<std::string, const Texture*> _sprites;
    std::unordered_map<std::string, const Material*> _uiMaterials;
    uint64_t _frames = 0;
};

} // namespace engine
