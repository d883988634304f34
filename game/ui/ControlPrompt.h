#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/ui/DashboardControl.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Camera;
class Graphic;
class MeshRenderer;
class RectTransform;
} // namespace engine

namespace game {

/// While the vehicle waits at an obstacle (ObstacleHint), points the hand at the dashboard control
/// that clears it and makes that control pulse: the 3D control glows, the flat one brightens. The
/// hand's fingertip is its pivot; it sits on a full-screen canvas element anchored at the bottom
/// left, and bobs `_bob` reference units towards the control every `_period` seconds.
class ControlPrompt : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _hand;
    /// How long the vehicle stands before the prompt shows (a quick player never sees it).
    float _delay = 0.5f;
    float _bob = 30.0f;
    float _period = 0.9f;
    glm::vec4 _glowColor{1.0f, 0.85f, 0.3f, 1.0f};

    DashboardControl Shown() const { return _shown; }
    /// The screen point the fingertip aims at (pixels, y up), valid while a control is shown.
    glm::vec2 Aim() const { return _aim; }

    void OnCreate() override;
    void OnTick() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<ControlPrompt>& t);

private:
    void Locate(DashboardControl control);
    void Pulse(float strength);
    void Stop();

    DashboardControl _shown = DashboardControl::None;
    float _waited = 0.0f;
    float _phase = 0.0f;
    glm::vec2 _aim{0.0f};
    // The located control: its 3D form (transform, camera and renderers) or its flat form (rect and
    // graphic with the colour it had).
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Camera> _camera;
    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;
    std::vector<engine::MeshRenderer*> _rendererScratch; // scratch for the search, kept to reuse its storage
    engine::Ref<engine::RectTransform> _flat;
    engine::Ref<engine::Graphic> _flatGraphic;
    glm::vec4 _flatColor{1.0f};
    engine::MaterialPropertyBlock _block; // scratch for the pulse
};

} // namespace game
