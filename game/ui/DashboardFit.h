#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

/// Keeps the 3D dashboard's camera showing `_width` × `_height` world units across the full screen
/// width at the bottom of the screen, whatever the screen's shape: its viewport is as tall as that
/// width needs, up to `_maxScreenFraction` of the screen (landscape), where it shows more at the sides.
class DashboardFit : public engine::Component {
public:
    float _width = 7.875f;
    float _height = 4.2f;
    float _maxScreenFraction = 0.3f;

    /// Fits the camera to the current screen size.
    void Fit();

    void OnCreate() override;
    void OnLateTick() override;
    static void Reflect(engine::TypeBuilder<DashboardFit>& t);

private:
    engine::Ref<engine::Camera> _camera;
};

} // namespace game
