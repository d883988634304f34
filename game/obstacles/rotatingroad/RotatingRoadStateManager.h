#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "game/obstacles/common/ObstacleStateManager.h"
#include "game/obstacles/rotatingroad/RotatingRoadConnectedState.h"
#include "game/obstacles/rotatingroad/RotatingRoadDisconnectedState.h"

namespace engine {
class Image;
}

namespace game {

/// A road section that turns by itself between a connected angle (lined up with the road) and a
/// disconnected one, spending `_toggleDelay` seconds in each; a fill image counts down to the next
/// turn. Nothing holds the vehicle: the player times its arrival with the other obstacles.
class RotatingRoadStateManager
    : public ObstacleStateManager<RotatingRoadStateManager, RotatingRoadBaseState> {
public:
    CLEARWAY_NESTED_ENUM(RotatingRoadState, Connected, Disconnected);

    RotatingRoadConnectedState ConnectedState;
    RotatingRoadDisconnectedState DisconnectedState;

    RotatingRoadState _initialState = RotatingRoadState::Connected;
    /// Turns about its local vertical axis.
    engine::Ref<engine::Transform> _roadMesh;
    /// Fills from 0 to 1 during each state.
    engine::Ref<engine::Image> _fillImage;
    float _connectedAngle = 0.0f;
    float _disconnectedAngle = 0.0f;
    float _rotationDuration = 0.2f;
    float _toggleDelay = 3.0f;

    engine::Transform* RoadMesh() const { return _roadMesh.Get(); }
    engine::Image* FillImage() const { return _fillImage.Get(); }
    float ConnectedAngle() const { return _connectedAngle; }
    float DisconnectedAngle() const { return _disconnectedAngle; }
    float RotationDuration() const { return _rotationDuration; }
    float ToggleDelay() const { return _toggleDelay; }
    /// The game time of this frame, which the states count down by.
    float FrameTime() const;
    /// What entering either state does: empties the fill and starts it over the toggle delay, and
    /// turns the section to `angle` over the rotation duration. Restarts both when still running.
    void StartTurn(float angle);

    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RotatingRoadStateManager>& t);
};

} // namespace game
