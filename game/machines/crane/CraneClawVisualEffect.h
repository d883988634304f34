#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
} // namespace engine

namespace game {

/// The translucent fan under the crane's claw: a ring of parallel rays whose ends follow whatever
/// they hit, rebuilt as a mesh every frame, coloured to show whether a press would pick something
/// up (or, loaded, drop it on the drop-off zone). The rebuild reuses its buffers.
class CraneClawVisualEffect : public engine::Component {
public:
    CLEARWAY_NESTED_ENUM(EffectDirection, Forward, Backward, Up, Down, Right, Left);
    CLEARWAY_NESTED_ENUM(EffectState, Selected, Deselected);

    /// Direction of the rays, taken from this object's axes on its first frame and kept in world
    /// space from then on (turning the crane moves the ring, not the rays' direction).
    EffectDirection _effectDirection = EffectDirection::Forward;
    float _radius = 1.0f;
    int _meshResolution = 8;
    /// Length of a ray that hits nothing.
    float _rayDistance = 10.0f;
    engine::Ref<engine::MeshFilter> _viewMeshFilter;
    /// May be empty: the colour then only goes into the property block.
    engine::Ref<engine::MeshRenderer> _viewMeshRenderer;
    glm::vec4 _selectionColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 _deselectionColor{1.0f, 1.0f, 1.0f, 1.0f};

    /// Only a change of state touches the renderer.
    void ChangeColorToSelected();
    void ChangeColorToDeselected();

    EffectState CurrentEffectState() const { return _effectState; }
    glm::vec3 RayDirection() const { return _rayDirection; }
    /// World-space ray origins and ends of the last rebuild: origin of ray k at 2k, its end at 2k + 1.
    const std::vector<glm::vec3>& Points() const { return _points; }
    const engine::Mesh* ViewMesh() const { return _viewMesh.get(); }
    /// The colour overrides (made on first use).
    engine::MaterialPropertyBlock& Mpb();

    /// Rebuilds the fan from its rays now (every tick does).
    void DrawMesh();

    void OnFirstFrame() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<CraneClawVisualEffect>& t);

private:
    void SetColorProperty(const glm::vec4& color);

    glm::vec3 _rayDirection{0.0f};
    std::unique_ptr<engine::MaterialPropertyBlock> _mpb;
    EffectState _effectState = EffectState::Selected;
    std::shared_ptr<engine::Mesh> _viewMesh;
    float _angleStep = 0.0f;
    std::vector<glm::vec3> _points;
};

} // namespace game
