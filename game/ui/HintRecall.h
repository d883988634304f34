#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Text;
}

namespace game {

class HintText;

/// The "?" button shown while the level is played: it stops the level the way the pause panel
/// does (game time and sound) and shows the level's start hint again; a tap anywhere closes it and
/// the level goes on. It opens only over a running level, so it never undoes the pause panel's
/// stop; put it before the pause panel in the HUD, so a pause opened over it is drawn on top.
class HintRecall : public engine::Component {
public:
    engine::Ref<engine::GameObject> _button;
    /// The full-screen card with the hint, a tap on it closes it.
    engine::Ref<engine::GameObject> _panel;
    /// The start hint whose title and line the card repeats.
    engine::Ref<HintText> _hint;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _lineText;

    void Open();
    void Close();
    bool IsOpen() const { return _open; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<HintRecall>& t);

private:
    void ShowButton(bool shown);

    bool _open = false;
    double _timeScaleBefore = 1.0;
    engine::Subscription _levelStart;
    engine::Subscription _levelComplete;
    engine::Subscription _levelFail;
};

} // namespace game
