#include "game/ui/PausePanel.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/event/MethodRegistry.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "foundation/scene/SceneUtils.h"
#include "game/flow/GameManager.h"
#include "game/ui/ModalBacking.h"
#include "game/ui/SettingsPanel.h"

namespace game {

CLEARWAY_REGISTER(PausePanel);
CLEARWAY_REGISTER_METHOD(PausePanel, Pause);
CLEARWAY_REGISTER_METHOD(PausePanel, Resume);
CLEARWAY_REGISTER_METHOD(PausePanel, Restart);
CLEARWAY_REGISTER_METHOD(PausePanel, OpenSettings);
CLEARWAY_REGISTER_METHOD(PausePanel, Quit);
CLEARWAY_REGISTER_METHOD(PausePanel, ConfirmQuit);
CLEARWAY_REGISTER_METHOD(PausePanel, CancelQuit);

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}
} // namespace

void PausePanel::Reflect(engine::TypeBuilder<PausePanel>& t) {
    t.Field("_pauseButton", &PausePanel::_pauseButton).Required();
    t.Field("_panel", &PausePanel::_panel).Required();
    t.Field("_quitConfirm", &PausePanel::_quitConfirm).Required();
    t.Field("_settingsPanel", &PausePanel::_settingsPanel).Required();
}

void PausePanel::OnCreate() {
    SetActive(_panel, false);
    SetActive(_quitConfirm, false);
    // Hidden until the level start event shows it.
    ShowPauseButton(false);
}

void PausePanel::OnFirstFrame() {
    if (GameManager* gm = GameManager::Instance()) {
        _levelStart = gm->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { ShowPauseButton(true); });
        // Once the level is decided there is nothing left to pause, and a pause panel over the
        // complete or fail panel would offer a restart of a level already won or lost.
        _levelComplete = gm->OnLevelComplete.Subscribe([this](GameManager*, const engine::EventArgs&) {
            _levelDecided = true;
            ShowPauseButton(false);
        });
        _levelFail = gm->OnLevelFail.Subscribe([this](GameManager*, const engine::EventArgs&) {
            _levelDecided = true;
            ShowPauseButton(false);
        });
    }
}

void PausePanel::OnDestroy() {
    _levelStart.Reset();
    _levelComplete.Reset();
    _levelFail.Reset();
    // The time scale belongs to the world and the pause to the audio system, so neither is undone
    // by destroying this panel.
    if (_isPaused) {
        Resume(); // never leave the world frozen behind a scene change
    }
}

void PausePanel::OnTick() {
    bool hasFocus = engine::Application::HasFocus();
    // Acts only on the tick where focus goes from held to lost. Testing for no focus alone would
    // pause again right after a Resume made while unfocused.
    if (!hasFocus && _hadFocus && !_isPaused) {
        Pause();
    }
    _hadFocus = hasFocus;
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Back();
    }
}

void PausePanel::Back() {
    // The top modal (the settings over the pause panel, the quit question) is the one the key
    // closes; with none open, the key pauses.
    if (ModalBacking::BackTop()) {
        return;
    }
    if (_isPaused) {
        Resume();
    } else {
        Pause();
    }
}

void PausePanel::ShowPauseButton(bool shown) {
    SetActive(_pauseButton, shown);
}

void PausePanel::Pause() {
    if (_isPaused || _levelDecided) {
        return;
    }
    _isPaused = true;
    if (engine::World* world = engine::World::Current()) {
        _timeScaleBeforePause = world->Time().timeScale;
        world->MutableTime().timeScale = 0.0;
    }
    engine::Audio::SetPaused(true);
    // A pause is often the last thing before the game is closed: what was won is saved now.
    if (engine::Preferences* store = engine::Preferences::Current()) {
        store->Save();
    }
    SetActive(_quitConfirm, false);
    SetActive(_panel, true);
}

void PausePanel::Resume() {
    if (!_isPaused) {
        return;
    }
    _isPaused = false;
    if (engine::World* world = engine::World::Current()) {
        world->MutableTime().timeScale = _timeScaleBeforePause;
    }
    SetActive(_quitConfirm, false);
    SetActive(_panel, false);
    if (_settingsPanel) {
        _settingsPanel->Close();
    }
    // Opened over another modal that holds the sound (the "?" card), the sound stays held until
    // that one closes too.
    engine::Audio::SetPaused(ModalBacking::AnyOpen());
}

void PausePanel::Restart() {
    // Comes first so that time scale and sound are back to normal before the scene reloads.
    Resume();
    tools::SceneUtils::ReloadScene();
}

void PausePanel::OpenSettings() {
    if (_settingsPanel) {
        _settingsPanel->Open();
    }
}

void PausePanel::Quit() {
    SetActive(_quitConfirm, true);
}

void PausePanel::ConfirmQuit() {
    engine::Application::RequestQuit();
}

void PausePanel::CancelQuit() {
    SetActive(_quitConfirm, false);
}

} // namespace game
