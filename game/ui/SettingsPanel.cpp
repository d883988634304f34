/*
 * Shows three on/off settings as text labels and flips them on request. The panel keeps no copy of
 * the values: each toggle reads the current state from SoundSettings or VibrationUtils, writes the
 * opposite, and Refresh reads all three back into the labels.
 */
#include "game/ui/SettingsPanel.h"

#include "engine/event/MethodRegistry.h"
#include "engine/ui/Text.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/audio/SoundSettings.h"

namespace game {

CLEARWAY_REGISTER(SettingsPanel);
CLEARWAY_REGISTER_METHOD(SettingsPanel, Open);
CLEARWAY_REGISTER_METHOD(SettingsPanel, Close);
CLEARWAY_REGISTER_METHOD(SettingsPanel, ToggleSound);
CLEARWAY_REGISTER_METHOD(SettingsPanel, ToggleMusic);
CLEARWAY_REGISTER_METHOD(SettingsPanel, ToggleVibration);

namespace {
void Label(const engine::Ref<engine::Text>& text, const char* what, bool on) {
    if (engine::Text* t = text.Get()) {
        // "SOUND" with on set gives "SOUND: ON". The std::string is needed because two char
        // pointers cannot be added.
        t->SetText(std::string(what) + (on ? ": ON" : ": OFF"));
    }
}
} // namespace

void SettingsPanel::Reflect(engine::TypeBuilder<SettingsPanel>& t) {
    t.Field("_panel", &SettingsPanel::_panel).Required();
    t.Field("_soundLabel", &SettingsPanel::_soundLabel).Required();
    t.Field("_musicLabel", &SettingsPanel::_musicLabel).Required();
    t.Field("_vibrationLabel", &SettingsPanel::_vibrationLabel).Required();
}

void SettingsPanel::OnCreate() {
    if (_panel) {
        _panel->SetActive(false);
    }
}

bool SettingsPanel::IsOpen() const {
    // Openness is the panel object's own active flag, so there is no separate state to keep in
    // step; a missing panel counts as closed.
    return _panel && _panel->ActiveSelf();
}

void SettingsPanel::Open() {
    // Done before showing, so the labels match values changed elsewhere since the last time.
    Refresh();
    if (_panel) {
        _panel->SetActive(true);
    }
}

void SettingsPanel::Close() {
    if (_panel) {
        _panel->SetActive(false);
    }
}

void SettingsPanel::ToggleSound() {
    SoundSettings::SetSoundOn(!SoundSettings::IsSoundOn());
    Refresh();
}

void SettingsPanel::ToggleMusic() {
    SoundSettings::SetMusicOn(!SoundSettings::IsMusicOn());
    Refresh();
}

void SettingsPanel::ToggleVibration() {
    // Takes a number, not a bool: 0 when vibration is on now, 1 when it is off.
    tools::VibrationUtils::SetVibrationStatus(tools::VibrationUtils::IsVibrationOn() ? 0 : 1);
    Refresh();
}

void SettingsPanel::Refresh() {
    Label(_soundLabel, "SOUND", SoundSettings::IsSoundOn());
    Label(_musicLabel, "MUSIC", SoundSettings::IsMusicOn());
    Label(_vibrationLabel, "VIBRATION", tools::VibrationUtils::IsVibrationOn());
}

} // namespace game
