#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

namespace game {

/// Keeps a dashboard where it leaves the road in sight, whatever the screen's shape.
///
/// On the 3D dashboard's camera: upright, the camera shows `_width` × `_height` world units across
/// the full screen width at the bottom of the screen, as tall as that width needs, up to
/// `_maxScreenFraction` of the screen. Sideways, the full-width strip would lie over the middle of
/// the view where the road runs, so the dashboard docks in a column on the right,
/// `_landscapeWidthFraction` of the screen wide, its controls at the column's foot (under the
/// thumb) and the panel filling the rest of the column.
///
/// On the flat dashboard (a RectTransform, placed by its own LandscapeRect sideways) there is no
/// camera to fit; the component only keeps the world's view clear of it.
///
/// Either way, sideways the main camera draws only the part of the screen left of the dashboard, so
/// the vehicle and the road ahead are framed in what the player can see; upright, and when the
/// dashboard goes away, the main camera gets the whole screen back.
class DashboardFit : public engine::Component {
public:
    float _width = 7.875f;
    float _height = 4.2f;
    float _maxScreenFraction = 0.3f;
    float _landscapeWidthFraction = 0.4f;

    /// Fits the camera (or reads the flat dashboard's place) for the current screen size.
    void Fit();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateTick() override;
    static void Reflect(engine::TypeBuilder<DashboardFit>& t);

private:
    void GiveWorldView(float widthFraction);

    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::RectTransform> _rect;
    engine::Ref<engine::Camera> _narrowed; // the main camera while this dashboard narrows its view
};

} // namespace game
