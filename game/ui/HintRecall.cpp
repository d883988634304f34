/*
 * Freezes the running level while its hint is on the card, then puts time and sound back. The game
 * manager's start, complete and fail events decide when the button shows; Open and Close are also
 * registered by name. The _open flag pairs the two, so a second Open cannot overwrite the saved
 * time scale and a Close without an Open changes nothing.
 */
#include "game/ui/HintRecall.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/event/MethodRegistry.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/ui/HintText.h"

namespace game {

CLEARWAY_REGISTER(HintRecall);
CLEARWAY_REGISTER_METHOD(HintRecall, Open);
CLEARWAY_REGISTER_METHOD(HintRecall, Close);

void HintRecall::Reflect(engine::TypeBuilder<HintRecall>& t) {
    t.Field("_button", &HintRecall::_button).Required();
    t.Field("_panel", &HintRecall::_panel).Required();
    t.Field("_hint", &HintRecall::_hint).Required();
    t.Field("_titleText", &HintRecall::_titleText).Required();
    t.Field("_lineText", &HintRecall::_lineText).Required();
}

void HintRecall::OnCreate() {
    if (_panel) {
        _panel->SetActive(false);
    }
    ShowButton(false);
}

void HintRecall::OnFirstFrame() {
    if (GameManager* gm = GameManager::Instance()) {
        _levelStart =
            gm->OnLevelStart.Subscribe([this](GameManager*, const engine::EventArgs&) { ShowButton(true); });
        // A decided level has nothing left to explain, and its own panels take the screen.
        _levelComplete = gm->OnLevelComplete.Subscribe([this](GameManager*, const engine::EventArgs&) {
            // Does nothing unless the card is open; if it is, game time and sound come back before
            // the button goes.
            Close();
            ShowButton(false);
        });
        _levelFail = gm->OnLevelFail.Subscribe([this](GameManager*, const engine::EventArgs&) {
            Close();
            ShowButton(false);
        });
    }
}

void HintRecall::OnDestroy() {
    // The handlers capture this, so the subscriptions must not outlive the component.
    _levelStart.Reset();
    _levelComplete.Reset();
    _levelFail.Reset();
    Close(); // never leave the world frozen behind a scene change
}

void HintRecall::ShowButton(bool shown) {
    if (_button) {
        _button->SetActive(shown);
    }
}

void HintRecall::Open() {
    engine::World* world = engine::World::Current();
    // Over a stopped level (the pause panel is open) the card would resume it on closing.
    if (_open || !world || world->Time().timeScale == 0.0) {
        return;
    }
    _open = true;
    // Saved before the zero is written, and not taken to be 1: a level running at 0.5 goes back to
    // 0.5.
    _timeScaleBefore = world->Time().timeScale;
    world->MutableTime().timeScale = 0.0;
    engine::Audio::SetPaused(true);
    if (const HintText* hint = _hint.Get()) {
        if (engine::Text* title = _titleText.Get()) {
            title->SetText(hint->_title);
        }
        if (engine::Text* line = _lineText.Get()) {
            line->SetText(hint->_line);
        }
    }
    if (_panel) {
        _panel->SetActive(true);
    }
}

void HintRecall::Close() {
    if (!_open) {
        return;
    }
    _open = false;
    if (engine::World* world = engine::World::Current()) {
        world->MutableTime().timeScale = _timeScaleBefore;
    }
    // Sound resumes even when no world is current, since only the time scale lives in the world.
    engine::Audio::SetPaused(false);
    if (_panel) {
        _panel->SetActive(false);
    }
}

} // namespace game
