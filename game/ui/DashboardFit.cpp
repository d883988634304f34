/*
 * Derives the camera's orthographic size and viewport height from the screen size, once at
 * creation and again in every late tick.
 */
#include "game/ui/DashboardFit.h"

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"

#include <algorithm>

namespace game {

void DashboardFit::OnCreate() {
    _camera = GetComponent<engine::Camera>();
    Fit();
}

void DashboardFit::OnLateTick() {
    // The window may be resized at any time; the fit costs a few multiplications.
    Fit();
}

void DashboardFit::Fit() {
    engine::Camera* camera = _camera.Get();
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // The negated comparisons also turn away NaN, which a plain <= 0 test would let through.
    if (!camera || !(w > 0.0f) || !(h > 0.0f) || !(_width > 0.0f) || !(_height > 0.0f)) {
        return;
    }
    // A 1080 by 2400 screen needs 1080 * 4.2 / 7.875 = 576 pixels, a fraction of 0.24; 1920 by
    // 1080 would need 0.95 and is capped at 0.3.
    const float fraction = std::min(w * _height / _width / h, _maxScreenFraction);
    camera->SetOrthographic(true);
    // Orthographic size is half the visible height.
    camera->SetOrthographicSize(_height * 0.5f);
    camera->SetViewport({0.0f, 0.0f, 1.0f, fraction});
}

void DashboardFit::Reflect(engine::TypeBuilder<DashboardFit>& t) {
    t.Field("_width", &DashboardFit::_width).Range(0.01, 1000);
    t.Field("_height", &DashboardFit::_height).Range(0.01, 1000);
    t.Field("_maxScreenFraction", &DashboardFit::_maxScreenFraction).Range(0.01, 1);
}

CLEARWAY_REGISTER(DashboardFit);

} // namespace game
