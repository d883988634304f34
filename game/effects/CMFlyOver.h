#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {
class VirtualCamera;
}

namespace game {

/// A level's first start shows its route: while the start panel waits (and once the level has faded
/// in, `_startDelay`), a virtual camera flies from
/// the vehicle along the vehicle's path and on to the finish line, holds there, and hands back to the
/// chase camera. The level clock stands still meanwhile (the time scale at 0, as the pause panel
/// does), so nothing the player must time moves behind it, and the level starts exactly as it would
/// have: the start tap both ends the flight and starts the level.
///
/// Shown once per level: seen, skipped or cut short by the start, the level's `FlyOverSeen<scene>`
/// preference is set to 1 and the level starts straight away from then on. A level with no usable
/// route (no vehicle on a path, or no finish line) starts without it, with a warning.
///
/// Only the game's own window turns it on (SetEnabled): headless runs, replays and the test worlds
/// start every level as before, so recorded sessions and their traces keep their results.
class CMFlyOver : public engine::Component {
public:
    /// The chase camera: its follow target is the vehicle.
    engine::Ref<engine::VirtualCamera> _vehicleCamera;
    /// Seconds of the level's own time before the clock stops and the flight sets off: the level
    /// fades in from black on that clock.
    float _startDelay = 0.5f;
    /// Metres a second along the route, the flight kept within the two durations.
    float _speed = 16.0f;
    float _minDuration = 2.5f;
    float _maxDuration = 6.0f;
    /// Seconds spent looking at the finish before handing back.
    float _holdAtGoal = 1.0f;
    /// The camera's place over the route: this high, this far back along it, looking this far ahead.
    float _height = 16.0f;
    float _behind = 10.0f;
    float _lookAhead = 10.0f;
    float _sampleSpacing = 3.0f;
    int _livePriority = 40;
    int _idlePriority = 0;

    /// The preference that remembers a level's fly-over as seen.
    static std::string SeenKey(const std::string& sceneName);
    /// Whether levels show their fly-over at all (off unless the game's window turns it on).
    static void SetEnabled(bool enabled);
    static bool Enabled();
    /// True while a fly-over is under way (the start panel waits for it to end).
    static bool AnyFlying();

    bool IsFlying() const { return _flying; }
    /// Ends the flight at once: the clock runs again and the chase camera takes over.
    void Finish();

    void OnFirstFrame() override;
    void OnLateTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CMFlyOver>& t);

private:
    void Stop(bool seen);
    bool BuildRoute();
    /// The point `distance` metres along the route (clamped to its ends).
    glm::vec3 RoutePoint(float distance) const;
    void Place(float distance, bool snap);

    std::vector<glm::vec3> _route;
    std::vector<float> _routeDistance;
    std::string _seenKey;
    engine::Subscription _levelStart;
    bool _flying = false;
    bool _clockStopped = false;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    double _timeScaleBefore = 1.0;
};

} // namespace game
