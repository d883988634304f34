/*
 * Opens the level map on a click and copies the start panel's readiness to its button, on creation
 * and on each tick.
 */
#include "game/map/MapButton.h"

#include "engine/event/MethodRegistry.h"
#include "engine/ui/Button.h"
#include "game/progress/LevelPlay.h"
#include "game/ui/LevelStartPanel.h"

namespace game {

void MapButton::OnCreate() {
    Gate();
}

void MapButton::OnTick() {
    Gate();
}

void MapButton::Gate() {
    const LevelStartPanel* panel = _startPanel.Get();
    engine::Button* button = _button.Get();
    // Without a start panel nothing here changes whether the button takes taps.
    if (!panel || !button) {
        return;
    }
    // Sets the button only on a change, not every frame.
    if (button->Interactable() != panel->AcceptsStart()) {
        button->SetInteractable(panel->AcceptsStart());
    }
}

void MapButton::Open() {
    LevelPlay::OpenMap();
}

void MapButton::Reflect(engine::TypeBuilder<MapButton>& t) {
    t.Field("_button", &MapButton::_button).Required();
    t.Field("_startPanel", &MapButton::_startPanel);
}

CLEARWAY_REGISTER(MapButton);
CLEARWAY_REGISTER_METHOD(MapButton, Open);

} // namespace game
