#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class RectTransform;
} // namespace engine

namespace game {

class TargetBeacon;

/// Points at the level's current target when it is off screen: an arrow on the screen's edge,
/// placed every frame from the target's position as the main camera sees it, kept `_margin` inside
/// the edges and above the dashboard (the 3D dashboard's camera, or `_flatDashboard` while it is
/// shown), turned towards the target. The target is the nearest shown TargetBeacon to the vehicle
/// that is not round the vehicle already (twice its reach).
/// Hidden while the target is on screen or there is none.
class TargetArrow : public engine::Component {
public:
    /// The arrow: a picture pointing along +X, anchored at the screen's bottom-left corner.
    engine::Ref<engine::RectTransform> _arrow;
    /// The flat dashboard, kept clear while it is active.
    engine::Ref<engine::RectTransform> _flatDashboard;
    /// The 3D dashboard's panel width in its camera's units (its camera may show more at the sides).
    float _dashboardWidth = 7.875f;
    /// Distance from the screen's edges and the dashboard, in canvas units.
    float _margin = 70.0f;
    /// Kept clear at the top for the score, in canvas units.
    float _topMargin = 190.0f;
    /// A target this far inside the edges already counts as on screen, in canvas units.
    float _onScreenInset = 40.0f;

    /// The beacon pointed at now (null when hidden).
    const TargetBeacon* Pointed() const { return _pointed; }
    /// The arrow's angle in degrees, counter-clockwise from screen right (valid while shown).
    float AngleDegrees() const { return _angle; }
    /// The arrow's centre in screen pixels (valid while shown).
    glm::vec2 ScreenPosition() const { return _screen; }
    bool Shown() const { return _pointed != nullptr; }

    /// The screen's free area as the arrow sees it: the screen, `margin` inside its edges and
    /// `topMargin` below its top, less the dashboard's rectangle (`dashboard`: min and max corner in
    /// pixels; an empty one when there is none).
    struct Frame {
        glm::vec2 size{0.0f};
        float margin = 0.0f;
        float topMargin = 0.0f;
        glm::vec4 dashboard{0.0f};
        /// A target this far inside the screen's edges counts as on screen.
        float inset = 0.0f;
    };
    /// Where the arrow goes for a target at screen point `p` (pixels, z = distance in front of the
    /// camera): false when the target is on screen (in front of the camera, inside the screen by
    /// `inset` and not under the dashboard); else the point on the free area's edge in the
    /// target's direction from the screen's centre (moved up above the dashboard when it lands on
    /// it) and the arrow's angle, degrees counter-clockwise from screen right.
    static bool Place(const glm::vec3& p, const Frame& frame, glm::vec2& at, float& angleDegrees);

    void OnCreate() override;
    void OnLateTick() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<TargetArrow>& t);

private:
    const TargetBeacon* ChooseTarget() const;
    glm::vec4 DashboardRect() const;
    void Hide();

    engine::Ref<engine::Canvas> _canvas;
    const TargetBeacon* _pointed = nullptr;
    float _angle = 0.0f;
    glm::vec2 _screen{0.0f};
    bool _arrowShown = true;
    mutable std::vector<engine::Camera*> _cameras;
};

} // namespace game
