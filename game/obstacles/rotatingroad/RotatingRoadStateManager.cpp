#include "game/obstacles/rotatingroad/RotatingRoadStateManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/targets/TargetBeacon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
/// Within this of the section's centre the vehicle is on the deck.
constexpr float SECTION_REACH = 2.5f;
} // namespace

float RotatingRoadStateManager::SecondsUntilLinedUp() const {
    if (CurrentState() != &DisconnectedState) {
        return 0.0f;
    }
    return std::max(DisconnectedState.CurrentToggleDelay(), 0.0f) + FrameTime() + _rotationDuration;
}

float RotatingRoadStateManager::SecondsUntilTurnsAway() const {
    if (CurrentState() != &ConnectedState) {
        return 0.0f;
    }
    return std::max(ConnectedState.CurrentToggleDelay(), 0.0f) + FrameTime();
}

void RotatingRoadStateManager::ShowCountdown() {
    const bool linedUp = IsLinedUp();
    const int state = linedUp ? 1 : 0;
    if (state != _shownState) {
        _shownState = state;
        if (engine::Text* label = _label.Get()) {
            label->SetText(linedUp ? _turnsAwayLabel : _linesUpLabel);
        }
        if (engine::Image* fill = _fillImage.Get()) {
            fill->SetColor(linedUp ? _linedUpFillColor : _turnedAwayFillColor);
        }
    }
    engine::Text* seconds = _seconds.Get();
    if (!seconds) {
        return;
    }
    // Rounded up: "0.0 s" is never shown while there is still time to wait.
    const float left = linedUp ? SecondsUntilTurnsAway() : SecondsUntilLinedUp();
    const int tenths = static_cast<int>(std::ceil(std::min(left, 3600.0f) * 10.0f - 1e-3f));
    if (tenths == _shownTenths) {
        return;
    }
    _shownTenths = tenths;
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d s", tenths / 10, tenths % 10);
    seconds->SetText(text); // at most 9 characters: kept inside the string, nothing allocated
}

float RotatingRoadStateManager::FrameTime() const {
    return engine::Time::DeltaTime();
}

void RotatingRoadStateManager::StartTurn(float angle) {
    // A zero toggle delay switches at every tick: the new turn and fill replace the running ones
    // instead of fighting them.
    if (engine::Image* fill = _fillImage.Get()) {
        // The old tween has to go before the fill is emptied, or it would write its own value over
        // the zero.
        engine::Tweens::Kill(*fill);
        fill->SetFillAmount(0.0f);
        // Accessors that capture only the image fit std::function's inline storage: a turn every
        // few seconds then allocates nothing.
        engine::Tweens::To(
            *fill, [fill] { return fill->FillAmount(); }, [fill](float v) { fill->SetFillAmount(v); }, 1.0f,
            _toggleDelay)
            .SetEase(engine::Ease::Linear);
    }
    if (engine::Transform* mesh = _roadMesh.Get()) {
        // With the default 0.2 second turn and 3 second delay the section rests for about 2.8
        // seconds. A turn longer than the delay is cut off here by the next one.
        engine::Tweens::Kill(*mesh);
        engine::Tweens::RotateLocal(*mesh, glm::vec3(0.0f, angle, 0.0f), _rotationDuration);
    }
}

void RotatingRoadStateManager::OnFirstFrame() {
    EnterInitialState(_initialState, {&ConnectedState, &DisconnectedState});
    ShowCountdown();
}

void RotatingRoadStateManager::OnTick() {
    if (RotatingRoadBaseState* state = CurrentState()) {
        state->UpdateState(*this);
    }
    ShowCountdown();
    HideTimerOncePassed();
}

void RotatingRoadStateManager::HideTimerOncePassed() {
    engine::GameObject* timer = _timer.Get();
    const engine::Transform* section = _roadMesh.Get();
    if (_passed || !timer || !section) {
        return;
    }
    // The section is 8 m long: on it means near its centre; across means out past its far end.
    // A vehicle that leaves it any other way has fallen, and the level starts over.
    const glm::vec3 centre = section->Position();
    if (TargetBeacon::VehicleAt(centre, SECTION_REACH)) {
        _vehicleOnSection = true;
    } else if (_vehicleOnSection && !TargetBeacon::VehicleAt(centre, _passedDistance)) {
        _passed = true;
        timer->SetActive(false);
    }
}

void RotatingRoadStateManager::OnDestroy() {
    // The tweens act on the referenced mesh and image, not on this component, so they are ended
    // explicitly when it goes.
    if (engine::Transform* mesh = _roadMesh.Get()) {
        engine::Tweens::Kill(*mesh);
    }
    if (engine::Image* fill = _fillImage.Get()) {
        engine::Tweens::Kill(*fill);
    }
}

void RotatingRoadStateManager::Reflect(engine::TypeBuilder<RotatingRoadStateManager>& t) {
    t.Field("_initialState", &RotatingRoadStateManager::_initialState);
    t.Field("_roadMesh", &RotatingRoadStateManager::_roadMesh).Required();
    t.Field("_fillImage", &RotatingRoadStateManager::_fillImage).Required();
    t.Field("_connectedAngle", &RotatingRoadStateManager::_connectedAngle).Range(-360, 360);
    t.Field("_disconnectedAngle", &RotatingRoadStateManager::_disconnectedAngle).Range(-360, 360);
    t.Field("_rotationDuration", &RotatingRoadStateManager::_rotationDuration).Range(0, 60);
    t.Field("_toggleDelay", &RotatingRoadStateManager::_toggleDelay).Range(0, 3600);
    t.Field("_label", &RotatingRoadStateManager::_label);
    t.Field("_seconds", &RotatingRoadStateManager::_seconds);
    t.Field("_timer", &RotatingRoadStateManager::_timer);
    t.Field("_passedDistance", &RotatingRoadStateManager::_passedDistance).Range(0.5, 100);
    t.Field("_linesUpLabel", &RotatingRoadStateManager::_linesUpLabel);
    t.Field("_turnsAwayLabel", &RotatingRoadStateManager::_turnsAwayLabel);
    t.Field("_linedUpFillColor", &RotatingRoadStateManager::_linedUpFillColor);
    t.Field("_turnedAwayFillColor", &RotatingRoadStateManager::_turnedAwayFillColor);
}

CLEARWAY_REGISTER(RotatingRoadStateManager);

} // namespace game
