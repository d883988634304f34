#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "game/obstacles/common/ObstacleStateManager.h"
#include "game/obstacles/rotatingroad/RotatingRoadConnectedState.h"
#include "game/obstacles/rotatingroad/RotatingRoadDisconnectedState.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

/// A road section that turns by itself between a connected angle (lined up with the road) and a
/// disconnected one, spending `_toggleDelay` seconds in each; a fill image counts down to the next
/// turn. Nothing holds the vehicle: the player times its arrival with the other obstacles, so the bar
/// says which way the road is going next and in how many seconds ("Lines up in 1.2 s"), read from
/// the states' own countdowns, and its fill takes the colour of the state it counts.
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
    /// Says what comes next (optional): `_linesUpLabel` while turned away, `_turnsAwayLabel` while
    /// lined up. Kept short (15 characters at most) so a switch allocates nothing.
    engine::Ref<engine::Text> _label;
    /// The seconds until it happens, to a tenth ("1.2 s"; optional).
    engine::Ref<engine::Text> _seconds;
    /// The countdown's own canvas (optional): hidden once the vehicle has driven across the section,
    /// when the countdown has nothing left to tell.
    engine::Ref<engine::GameObject> _timer;
    /// How far from the section's centre the vehicle counts as across, once it was on it.
    float _passedDistance = 6.0f;
    std::string _linesUpLabel = "Lines up in";
    std::string _turnsAwayLabel = "Turns away in";
    glm::vec4 _linedUpFillColor{0.35f, 0.85f, 0.4f, 1.0f};
    glm::vec4 _turnedAwayFillColor{1.0f, 0.8f, 0.2f, 1.0f};

    engine::Transform* RoadMesh() const { return _roadMesh.Get(); }
    engine::Image* FillImage() const { return _fillImage.Get(); }
    float ConnectedAngle() const { return _connectedAngle; }
    float DisconnectedAngle() const { return _disconnectedAngle; }
    float RotationDuration() const { return _rotationDuration; }
    float ToggleDelay() const { return _toggleDelay; }
    bool IsLinedUp() const { return CurrentState() == &ConnectedState; }
    /// Seconds until the road is lined up again and still until it has finished turning into line
    /// (the switch comes one tick after the countdown, then the turn takes the rotation duration);
    /// 0 while lined up.
    float SecondsUntilLinedUp() const;
    /// Seconds until the lined-up road starts turning away; 0 while turned away.
    float SecondsUntilTurnsAway() const;
    /// The game time of this frame, which the states count down by.
    float FrameTime() const;
    /// What entering either state does: empties the fill and starts it over the toggle delay, and
    /// turns the section to `angle` over the rotation duration. Restarts both when still running.
    void StartTurn(float angle);

    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RotatingRoadStateManager>& t);

private:
    void ShowCountdown();
    /// Hides the timer once the vehicle was on the section and has left it.
    void HideTimerOncePassed();

    int _shownTenths = -1;
    int _shownState = -1;
    bool _vehicleOnSection = false;
    bool _passed = false;
};

} // namespace game
