#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Button;
}

namespace game {

class LevelStartPanel;

/// A MAP button of the level's panels: its click opens the level map (LevelPlay::OpenMap). On the
/// start panel it takes taps only while the panel's start control does (`_startPanel`), so a tap
/// still meant for the last screen opens nothing; it lies over the panel's tap area, so its tap
/// never starts the level too.
class MapButton : public engine::Component {
public:
    engine::Ref<engine::Button> _button;
    /// The start panel whose readiness gates the button (none on the complete panel).
    engine::Ref<LevelStartPanel> _startPanel;

    /// Bound to the button's click.
    void Open();

    void OnCreate() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<MapButton>& t);

private:
    void Gate();
};

} // namespace game
