#include "game/ui/ControlPrompt.h"

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
#include "game/ui/ObstacleHint.h"
#include "game/ui/UIManager.h"

#include <cmath>

namespace game {

namespace {
constexpr float TWO_PI = 6.2831853f;

/// The first active object carrying the 3D form (`three`) or the flat form of a control.
template <class Three, class Flat> engine::GameObject* FindControl(bool flat) {
    engine::GameObject* found = nullptr;
    engine::World::Current()->ForEachObject([&](engine::GameObject& o) {
        if (!found && o.ActiveInHierarchy() &&
            (flat ? o.GetComponent<Flat>() != nullptr : o.GetComponent<Three>() != nullptr)) {
            found = &o;
        }
    });
    return found;
}
} // namespace

void ControlPrompt::OnCreate() {
    if (auto* hand = _hand.Get()) {
        hand->GetGameObject().SetActive(false);
    }
}

void ControlPrompt::Locate(DashboardControl control) {
    Stop();
    const UIManager* ui = UIManager::Instance();
    const bool flat = ui && ui->TypeOfUI() == UIType::TwoDimensional;
    engine::GameObject* found = nullptr;
    switch (control) {
    case DashboardControl::PushButton:
        found = FindControl<UIPushButton, UIPushButtonOld>(flat);
        break;
    case DashboardControl::Lever:
        found = FindControl<UILever, UILeverOld>(flat);
        break;
    case DashboardControl::Wheel:
        found = FindControl<UISteeringWheel, UISteeringWheelOld>(flat);
        break;
    case DashboardControl::None:
        break;
    }
    if (!found) {
        return;
    }
    _shown = control;
    if (flat) {
        _flat.Reset(found->GetComponent<engine::RectTransform>());
        if (auto* graphic = found->GetComponent<engine::Graphic>()) {
            _flatGraphic.Reset(graphic);
            _flatColor = graphic->Color();
        }
        return;
    }
    _target.Reset(&found->GetTransform());
    // The dashboard's own camera sits beside its controls.
    if (engine::Transform* dashboard = found->GetTransform().Parent()) {
        _camera.Reset(dashboard->GetGameObject().GetComponentInChildren<engine::Camera>());
    }
    _rendererScratch.clear();
    found->GetComponentsInChildren(_rendererScratch);
    for (auto* r : _rendererScratch) {
        _renderers.emplace_back(r);
    }
}

void ControlPrompt::Pulse(float strength) {
    // One scratch block and the property's id, looked up once: the pulse runs every frame of a wait.
    static const int emission = engine::Material::PropertyToId("_EmissionColor");
    for (auto& ref : _renderers) {
        if (engine::MeshRenderer* r = ref.Get()) {
            r->GetPropertyBlock(_block);
            _block.SetColor(emission, _glowColor * strength * 0.6f);
            r->SetPropertyBlock(_block);
        }
    }
    if (engine::Graphic* g = _flatGraphic.Get()) {
        glm::vec4 c = glm::mix(_flatColor, glm::vec4(1.0f), 0.45f * strength);
        c.a = _flatColor.a;
        g->SetColor(c);
    }
}

void ControlPrompt::Stop() {
    Pulse(0.0f);
    if (engine::Graphic* g = _flatGraphic.Get()) {
        g->SetColor(_flatColor);
    }
    _renderers.clear();
    _target.Reset();
    _camera.Reset();
    _flat.Reset();
    _flatGraphic.Reset();
    _shown = DashboardControl::None;
    if (auto* hand = _hand.Get()) {
        hand->GetGameObject().SetActive(false);
    }
}

void ControlPrompt::OnTick() {
    const DashboardControl wanted = ObstacleHint::Wanted();
    if (wanted == DashboardControl::None) {
        _waited = 0.0f;
        if (_shown != DashboardControl::None) {
            Stop();
        }
        return;
    }
    _waited += engine::Time::DeltaTime();
    if (_waited < ObstacleHint::PromptDelay(_delay)) {
        return;
    }
    if (wanted != _shown) {
        Locate(wanted);
        _phase = 0.0f;
    }
    if (_shown == DashboardControl::None) {
        return;
    }
    if (const engine::RectTransform* flat = _flat.Get()) {
        _aim = (flat->ScreenMin() + flat->ScreenMax()) * 0.5f;
    } else if (const engine::Camera* camera = _camera.Get(); camera && _target) {
        _aim = glm::vec2(camera->WorldToScreenPoint(_target->Position()));
    } else {
        Stop();
        return;
    }
    _phase = std::fmod(_phase + engine::Time::DeltaTime() / std::max(_period, 0.05f), 1.0f);
    const float wave = 0.5f - 0.5f * std::cos(_phase * TWO_PI); // 0 → 1 → 0 over a period
    Pulse(wave);
    if (engine::RectTransform* hand = _hand.Get()) {
        hand->GetGameObject().SetActive(true);
        const engine::Canvas* canvas = hand->GetGameObject().GetComponentInParent<engine::Canvas>();
        const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
        // The fingertip touches the control at the top of each bob and backs off below it.
        hand->SetAnchoredPosition(_aim / scale - glm::vec2(0.0f, _bob * (1.0f - wave)));
    }
}

void ControlPrompt::OnDisable() {
    Stop();
}

void ControlPrompt::Reflect(engine::TypeBuilder<ControlPrompt>& t) {
    t.Field("_hand", &ControlPrompt::_hand).Required();
    t.Field("_delay", &ControlPrompt::_delay).Range(0, 60);
    t.Field("_bob", &ControlPrompt::_bob).Range(0, 1000);
    t.Field("_period", &ControlPrompt::_period).Range(0.05, 60);
    t.Field("_glowColor", &ControlPrompt::_glowColor);
}

CLEARWAY_REGISTER(ControlPrompt);

} // namespace game
