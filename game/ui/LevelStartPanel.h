#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

/// The start screen: level number, hint, vehicle menu; reveals the level's dashboard at start.
class LevelStartPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> _hintPanel;
    engine::Ref<engine::Text> _levelNoText;
    engine::Ref<engine::GameObject> _twoDimensionalDashboard;
    engine::Ref<engine::GameObject> _threeDimensionalDashboard;
    engine::Ref<engine::GameObject> _vehicleSelectionMenuUI;

    /// Bound to the start control.
    void LevelStart();

    void OnCreate() override;
    void OnFirstFrame() override;
    static void Reflect(engine::TypeBuilder<LevelStartPanel>& t);
};

} // namespace game
