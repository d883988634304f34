#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

/// The start screen: level number, hint, vehicle menu; reveals the level's dashboard at start.
///
/// The start control takes a tap only once the screen is there to be read: `_acceptAfterSeconds`
/// after the load and once `_fadeIn` (the level's arrival from black) is gone. Until then it is not
/// interactable, and a button clicks only for a press that began while it was, so neither a late
/// tap meant for the last attempt's dashboard nor the second half of a double tap on NEXT starts
/// the level before its hint was seen.
class LevelStartPanel : public engine::Component {
public:
    /// The control that starts the level (the hint panel's tap area).
    engine::Ref<engine::Button> _startButton;
    /// Shown over the panel while the level fades in (optional).
    engine::Ref<engine::GameObject> _fadeIn;
    float _acceptAfterSeconds = 0.5f;

    engine::Ref<engine::GameObject> _hintPanel;
    engine::Ref<engine::Text> _levelNoText;
    /// Beside the level number from the second time round the campaign on ("Round 2"); hidden in
    /// the first round and while a level is replayed from the map (optional).
    engine::Ref<engine::Text> _roundText;
    engine::Ref<engine::GameObject> _twoDimensionalDashboard;
    engine::Ref<engine::GameObject> _threeDimensionalDashboard;
    engine::Ref<engine::GameObject> _vehicleSelectionMenuUI;

    /// Bound to the start control.
    void LevelStart();

    /// The level number the label shows: the replayed level's own during a map replay, else the
    /// campaign's count (which goes on past the last level: 21 is level 1 again, round 2).
    static int LevelNumber();
    /// 1 in the first pass of the campaign, 2 after the first wrap, ...; 1 during a map replay.
    static int Round();

    /// The start control takes taps now.
    bool AcceptsStart() const { return _accepting; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<LevelStartPanel>& t);

private:
    void SetAccepting(bool on);

    double _sinceLoad = 0.0;
    bool _accepting = false;
};

} // namespace game
