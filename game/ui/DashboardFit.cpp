#include "game/ui/DashboardFit.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

void DashboardFit::OnCreate() {
    _camera = GetComponent<engine::Camera>();
    _rect = GetComponent<engine::RectTransform>();
    Fit();
}

void DashboardFit::OnEnable() {
    Fit();
}

void DashboardFit::OnDisable() {
    GiveWorldView(1.0f);
}

void DashboardFit::OnLateTick() {
    // The window may be resized at any time; the fit costs a few multiplications.
    Fit();
}

void DashboardFit::GiveWorldView(float widthFraction) {
    engine::Camera* main = engine::Camera::Main();
    if (main == _camera.Get()) {
        main = nullptr; // a dashboard camera tagged as the main one is no world view
    }
    if (widthFraction >= 1.0f) {
        // Only the view this dashboard narrowed is widened again: a camera set up otherwise by its
        // level keeps its own viewport.
        if (engine::Camera* narrowed = _narrowed.Get()) {
            narrowed->SetViewport({0.0f, 0.0f, 1.0f, 1.0f});
        }
        _narrowed.Reset();
        return;
    }
    if (!main) {
        return;
    }
    main->SetViewport({0.0f, 0.0f, widthFraction, 1.0f});
    _narrowed.Reset(main);
}

void DashboardFit::Fit() {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    if (!(w > 0.0f) || !(h > 0.0f) || !(_width > 0.0f) || !(_height > 0.0f)) {
        return;
    }
    const bool landscape = w > h;
    if (engine::Camera* camera = _camera.Get()) {
        engine::Transform& t = camera->GetTransform();
        const glm::vec3 p = t.LocalPosition();
        camera->SetOrthographic(true);
        if (!landscape) {
            const float fraction = std::min(w * _height / _width / h, _maxScreenFraction);
            camera->SetOrthographicSize(_height * 0.5f);
            camera->SetOrthographicMinAspect(_width / _height);
            camera->SetViewport({0.0f, 0.0f, 1.0f, fraction});
            if (p.y != 0.0f) {
                t.SetLocalPosition({p.x, 0.0f, p.z});
            }
            GiveWorldView(1.0f);
            return;
        }
        // The column shows the dashboard's full width; what the column has above the controls'
        // strip is panel, so the camera looks higher by half the extra height to keep the
        // controls at its foot.
        const float columnWidth = std::clamp(_landscapeWidthFraction, 0.05f, 1.0f);
        // The camera's narrowest aspect (the dashboard's own) grows the view's height to the column.
        const float viewHeight = _width * h / (w * columnWidth);
        const float lift = std::max(0.0f, (viewHeight - _height) * 0.5f);
        camera->SetOrthographicSize(_height * 0.5f);
        camera->SetOrthographicMinAspect(_width / _height);
        camera->SetViewport({1.0f - columnWidth, 0.0f, columnWidth, 1.0f});
        if (p.y != lift) {
            t.SetLocalPosition({p.x, lift, p.z});
        }
        GiveWorldView(1.0f - columnWidth);
        return;
    }
    if (engine::RectTransform* rect = _rect.Get()) {
        // The flat dashboard was placed by the canvas this frame; the world gets what lies left of it.
        const float left = rect->ScreenMin().x / w;
        GiveWorldView(landscape && left > 0.05f && left < 1.0f ? left : 1.0f);
    }
}

void DashboardFit::Reflect(engine::TypeBuilder<DashboardFit>& t) {
    t.Field("_width", &DashboardFit::_width).Range(0.01, 1000);
    t.Field("_height", &DashboardFit::_height).Range(0.01, 1000);
    t.Field("_maxScreenFraction", &DashboardFit::_maxScreenFraction).Range(0.01, 1);
    t.Field("_landscapeWidthFraction", &DashboardFit::_landscapeWidthFraction).Range(0.05, 1);
}

CLEARWAY_REGISTER(DashboardFit);

} // namespace game
