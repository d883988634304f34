#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/controls/ControlSubscription.h"
#include "game/obstacles/common/ObstacleStateManager.h"
#include "game/obstacles/trafficlight/TrafficLightGreenState.h"
#include "game/obstacles/trafficlight/TrafficLightRedState.h"

#include <glm/glm.hpp>

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace game {

class UIPushButton;
class UIPushButtonOld;

/// A traffic light over a crossing: green lets the crossing traffic flow, red holds it at the stop
/// volume. The push buttons, 3D and 2D alike, toggle it. It never holds the player's vehicle.
class TrafficLightStateManager
    : public ObstacleStateManager<TrafficLightStateManager, TrafficLightBaseState> {
public:
    CLEARWAY_NESTED_ENUM(TrafficLightState, Green, Red);

    TrafficLightGreenState GreenState;
    TrafficLightRedState RedState;

    TrafficLightState _initialState = TrafficLightState::Green;
    engine::Ref<engine::MeshRenderer> _trafficLightRenderer;
    /// The lamp's material slot in that renderer.
    int32_t _trafficLightIndex = 0;
    glm::vec4 _redStateEmission{1, 0, 0, 1};
    glm::vec4 _greenStateEmission{0, 1, 0, 1};
    /// The stop volume across the traffic lane: on while red.
    engine::Ref<engine::Collider> _trafficLightTrigger;

    engine::MeshRenderer* TrafficLightRenderer() const { return _trafficLightRenderer.Get(); }
    int TrafficLightIndex() const { return _trafficLightIndex; }
    const glm::vec4& RedStateEmission() const { return _redStateEmission; }
    const glm::vec4& GreenStateEmission() const { return _greenStateEmission; }
    engine::Collider* TrafficLightTrigger() const { return _trafficLightTrigger.Get(); }
    bool IsRed() const { return CurrentState() == &RedState; }

    /// Writes the lamp's base and emission colours into the property block of its material slot,
    /// so lamps sharing one material asset can show different colours.
    void SetLampColors(int baseColorId, const glm::vec4& baseColor, int emissionId,
                       const glm::vec4& emission);
    void SetStopVolumeEnabled(bool enabled);

    void OnFirstFrame() override;
    void OnDestroy() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<TrafficLightStateManager>& t);

private:
    void UIPushButton_OnPushButtonPressed(UIPushButton* sender, const engine::EventArgs& args);
    void UIPushButtonOld_OnPushButtonClicked(UIPushButtonOld* sender, const engine::EventArgs& args);

    ControlSubscription _pushButtons;
    engine::MaterialPropertyBlock _block; // reused for every lamp change
};

} // namespace game
