#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

class SettingsPanel;

/// Pausing: the pause button (shown while the level is played), Escape or Back, or the window
/// losing focus stop game time and sound and show the panel: resume, restart the level, settings
/// and quit (which asks once before it ends the game). The panel, the question and the settings are
/// modals (`ModalBacking`): Escape or Back closes the top one. Once the level is completed or failed
/// it never pauses.
class PausePanel : public engine::Component {
public:
    /// The pause button, shown from the level's start until it is completed or failed.
    engine::Ref<engine::GameObject> _pauseButton;
    engine::Ref<engine::GameObject> _panel;
    /// "Quit the game?" with yes and no, inside the panel.
    engine::Ref<engine::GameObject> _quitConfirm;
    engine::Ref<SettingsPanel> _settingsPanel;

    void Pause();
    void Resume();
    /// Resumes and reloads the level.
    void Restart();
    void OpenSettings();
    /// Asks first; the question's yes is ConfirmQuit.
    void Quit();
    void ConfirmQuit();
    void CancelQuit();
    bool IsPaused() const { return _isPaused; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<PausePanel>& t);

private:
    void ShowPauseButton(bool shown);
    /// Escape or Back: steps back out of whatever is open, or pauses.
    void Back();

    bool _isPaused = false;
    /// Completed or failed: nothing is paused from then on.
    bool _levelDecided = false;
    double _timeScaleBeforePause = 1.0;
    bool _hadFocus = true;
    engine::Subscription _levelStart;
    engine::Subscription _levelComplete;
    engine::Subscription _levelFail;
};

} // namespace game
