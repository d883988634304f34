#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/math/Ray.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// What a camera clears its viewport to before drawing.
enum class CameraClearFlags { Skybox = 0, SolidColor = 1, DepthOnly = 2, Nothing = 3 };

/// A view into the world: perspective or orthographic, drawn into a rectangle of the screen.
///
/// Conventions: left-handed, the camera looks along its transform's +Z with +Y up. Screen points are
/// pixels with the origin at the bottom-left and y up; their z is the distance in front of the
/// camera along its forward axis. Bad values (non-positive field of view or size, clip planes out of
/// order, an empty viewport, NaN) are not fatal: the camera computes with the nearest usable value
/// (see Effective*()).
class Camera : public Component {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Camera>& t);

    /// The enabled camera whose object is tagged "MainCamera", else the first enabled camera, or null.
    static Camera* Main();
    /// Every enabled camera, by depth (lowest first, the draw order); equal depths keep enable order.
    /// Fills `out` (cleared first) so that callers can reuse its storage.
    static void AllCameras(std::vector<Camera*>& out);
    /// The same, as a new list.
    static std::vector<Camera*> AllCameras();

    /// Vertical field of view in degrees (perspective).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    /// Half the view's height in world units (orthographic).
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    /// The narrowest width over height an orthographic view keeps its full width at (0: off). On a
    /// narrower viewport (a tall phone) the size grows so the view is as wide as at this aspect.
    float OrthographicMinAspect() const { return _orthographicMinAspect; }
    void SetOrthographicMinAspect(float aspect) { _orthographicMinAspect = aspect; }
    float NearClip() const { return _nearClip; }
    float FarClip() const { return _farClip; }
    void SetClipPlanes(float nearClip, float farClip) {
        _nearClip = nearClip;
        _farClip = farClip;
    }
    /// Normalised viewport rectangle (x, y, width, height in 0..1 of the screen).
    const glm::vec4& Viewport() const { return _viewport; }
    void SetViewport(const glm::vec4& rect) { _viewport = rect; }
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    LayerMask CullingMask() const { return _cullingMask; }
    void SetCullingMask(LayerMask mask) { _cullingMask = mask; }
    const glm::vec4& ClearColor() const { return _clearColor; }
    void SetClearColor(const glm::vec4& color) { _clearColor = color; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }

    /// The viewport in screen pixels (x, y, width, height), at least one pixel wide and high.
    glm::vec4 PixelRect() const;
    /// Width over height of the pixel rectangle.
    float Aspect() const;
    float EffectiveFieldOfView() const;
    /// The orthographic size, grown on a viewport narrower than the minimum aspect.
    float EffectiveOrthographicSize() const;
    float EffectiveNearClip() const;
    float EffectiveFarClip() const;

    /// World → camera space (left-handed, +Z forward); the transform's scale is ignored.
    glm::mat4 ViewMatrix() const;
    /// Camera space → clip space (left-handed, depth −1..1).
    glm::mat4 ProjectionMatrix() const;

    /// A screen point (pixels; z = distance in front of the camera) to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// A world point to a screen point (pixels; z = distance in front of the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The ray from the near plane through a screen point (perspective: from the eye's direction;
    /// orthographic: along the camera's forward axis).
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    /// True when the screen point lies inside this camera's pixel rectangle.
    bool ContainsScreenPoint(const glm::vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Camera-space point for a screen point at view depth `z`.
    glm::vec3 ScreenToCameraSpace(const glm::vec2& screen, float z) const;

    float _fieldOfView = 60.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _orthographicMinAspect = 0.0f;
    float _nearClip = 0.3f;
    float _farClip = 1000.0f;
    glm::vec4 _viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float _depth = 0.0f;
    LayerMask _cullingMask{0xFFFFFFFFu};
    glm::vec4 _clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
};

} // namespace engine
