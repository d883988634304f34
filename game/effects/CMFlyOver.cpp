/*
 * Shows the road from the vehicle to the finish as a camera flight when a scene starts, until it
 * has been seen once. OnFirstFrame decides whether to fly, has BuildRoute turn the road into
 * points with running distances, and puts the camera at the start. OnLateTick waits out the delay,
 * stops the game clock and moves the camera through Place, which looks positions up with
 * RoutePoint. Every ending goes through Stop, which restores the clock, the flight count and the
 * priority.
 */
#include "game/effects/CMFlyOver.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/spline/SplinePath.h"
#include "engine/time/Time.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/GameManager.h"
#include "game/goal/FinishLineEndTrigger.h"
#include "game/goal/FinishLineStartTrigger.h"
#include "game/player/PlayerPathFollower.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Shared by all instances and off until SetEnabled is called. It is read in OnFirstFrame, so
// switching it on later does not start a flight in a scene already running.
bool s_enabled = false;
int s_flying = 0; // fly-overs under way in the loaded scenes

float DampFactor(float damping, float dt) {
    if (!(damping > 0.0f) || !(dt > 0.0f)) {
        return 1.0f;
    }
    return 1.0f - std::exp(std::log(0.01f) * dt / damping);
}

} // namespace

void CMFlyOver::Reflect(engine::TypeBuilder<CMFlyOver>& t) {
    t.Field("_vehicleCamera", &CMFlyOver::_vehicleCamera).Required();
    t.Field("_startDelay", &CMFlyOver::_startDelay).Range(0.0, 10.0);
    // The lower limit stays above zero because the route length is divided by the speed.
    t.Field("_speed", &CMFlyOver::_speed).Range(0.1, 1000.0);
    t.Field("_minDuration", &CMFlyOver::_minDuration).Range(0.0, 60.0);
    t.Field("_maxDuration", &CMFlyOver::_maxDuration).Range(0.0, 60.0);
    t.Field("_holdAtGoal", &CMFlyOver::_holdAtGoal).Range(0.0, 30.0);
    t.Field("_height", &CMFlyOver::_height).Range(0.0, 500.0);
    t.Field("_behind", &CMFlyOver::_behind).Range(0.0, 500.0);
    t.Field("_lookAhead", &CMFlyOver::_lookAhead).Range(0.1, 500.0);
    // BuildRoute advances by this value, and a spacing of zero would keep its loop from ending.
    t.Field("_sampleSpacing", &CMFlyOver::_sampleSpacing).Range(0.5, 100.0);
    t.Field("_livePriority", &CMFlyOver::_livePriority);
    t.Field("_idlePriority", &CMFlyOver::_idlePriority);
}

// The scene name is part of the key, so each scene remembers separately whether its flight was
// seen.
std::string CMFlyOver::SeenKey(const std::string& sceneName) {
    return std::string(ConstUtils::FLY_OVER_SEEN) + sceneName;
}

void CMFlyOver::SetEnabled(bool enabled) {
    s_enabled = enabled;
}

bool CMFlyOver::AnyFlying() {
    return s_flying > 0;
}

bool CMFlyOver::Enabled() {
    return s_enabled;
}

// Fills `_route` and `_routeDistance` with equal lengths. Returns false if the vehicle, its path
// or a finish is missing, or if the whole route is no longer than a metre.
bool CMFlyOver::BuildRoute() {
    _route.clear();
    _routeDistance.clear();
    engine::VirtualCamera* chase = _vehicleCamera.Get();
    engine::Transform* vehicle = chase ? chase->Follow() : nullptr;
    PlayerPathFollower* follower =
        vehicle ? vehicle->GetGameObject().GetComponent<PlayerPathFollower>() : nullptr;
    engine::SplinePath* path = follower ? follower->Path() : nullptr;
    engine::Transform* finish = nullptr;
    if (engine::World* world = engine::World::Current()) {
        world->ForEachObject([&finish](engine::GameObject& object) {
            // The first object found with either trigger is taken as the finish; later ones are
            // ignored.
            if (!finish && (object.GetComponent<FinishLineEndTrigger>() ||
                            object.GetComponent<FinishLineStartTrigger>())) {
                finish = &object.GetTransform();
            }
        });
    }
    if (!vehicle || !path || !finish || !(path->Length() > 0.0f)) {
        return false;
    }
    // The vehicle's own road from where it stands, then on to the finish: a later road (after a
    // crane or a drone) is flown over in a line.
    const float from = path->GetClosestDistanceAlongPath(vehicle->Position());
    const float length = path->Length();
    for (float d = from; d < length; d += _sampleSpacing) {
        _route.push_back(path->GetPointAtDistance(d, engine::PathEndMode::Stop));
    }
    // The end is added separately because the steps rarely land on it: from 10 to 34 with a
    // spacing of 10 gives 10, 20 and 30, then 34. It also guarantees one point when the vehicle
    // already stands at the end.
    _route.push_back(path->GetPointAtDistance(length, engine::PathEndMode::Stop));
    if (glm::distance(_route.back(), finish->Position()) > 1.0f) {
        _route.push_back(finish->Position());
    }
    float total = 0.0f;
    // Running totals from the start: gaps of 10, 10 and 4 are stored as 0, 10, 20, 24.
    _routeDistance.push_back(0.0f);
    for (size_t i = 1; i < _route.size(); ++i) {
        total += glm::distance(_route[i - 1], _route[i]);
        _routeDistance.push_back(total);
    }
    return total > 1.0f;
}

// Needs a route that is not empty. Distances before the start or past the end return the end
// points, so Place may ask beyond both.
glm::vec3 CMFlyOver::RoutePoint(float distance) const {
    if (distance <= 0.0f) {
        return _route.front();
    }
    auto it = std::upper_bound(_routeDistance.begin(), _routeDistance.end(), distance);
    if (it == _routeDistance.end()) {
        return _route.back();
    }
    // `i` is at least 1, since the first total is 0 and `distance` is above it here. For totals 0,
    // 10, 20, 24 and a distance of 15, `i` is 2 and `t` is 0.5.
    size_t i = static_cast<size_t>(it - _routeDistance.begin());
    float span = _routeDistance[i] - _routeDistance[i - 1];
    float t = span > 0.0f ? (distance - _routeDistance[i - 1]) / span : 0.0f;
    return glm::mix(_route[i - 1], _route[i], t);
}

void CMFlyOver::Place(float distance, bool snap) {
    const glm::vec3 at = RoutePoint(distance);
    const glm::vec3 ahead = RoutePoint(distance + _lookAhead);
    glm::vec3 back = RoutePoint(distance - _behind);
    glm::vec3 along = at - back;
    along.y = 0.0f;
    if (glm::dot(along, along) < 1e-4f) { // at the start: behind along the way ahead
        along = ahead - at;
        along.y = 0.0f;
    }
    // A route that runs straight up or down has no horizontal direction; +Z then stands in, so
    // that a zero vector is not normalised.
    along = glm::dot(along, along) > 1e-4f ? glm::normalize(along) : glm::vec3(0, 0, 1);
    const glm::vec3 position = at - along * _behind + glm::vec3(0, _height, 0);
    engine::Transform& self = GetTransform();
    glm::vec3 to = ahead - position;
    // The height is negated because a positive pitch looks down: a point 10 below and 10 ahead
    // gives 45 degrees.
    glm::quat look =
        engine::Transform::EulerToQuat({glm::degrees(std::atan2(-to.y, glm::length(glm::vec2(to.x, to.z)))),
                                        glm::degrees(std::atan2(to.x, to.z)), 0.0f});
    if (snap) {
        self.SetPositionAndRotation(position, look);
        return;
    }
    // Real time is needed here because the scaled step is zero while the clock is stopped, and
    // DampFactor would then return 1 and jump. The cap keeps one long frame from making a leap.
    float dt = static_cast<float>(
        std::min(engine::World::Current()->Time().unscaledDeltaTime, engine::TimeState::MAX_DELTA));
    float k = DampFactor(0.5f, dt);
    self.SetPositionAndRotation(glm::mix(self.Position(), position, k), glm::slerp(self.Rotation(), look, k));
}

// Each early return leaves the camera at idle priority and the seen mark unset, so the flight can
// still be shown another time.
void CMFlyOver::OnFirstFrame() {
    if (auto* vcam = GetComponent<engine::VirtualCamera>()) {
        vcam->SetPriority(_idlePriority);
    }
    engine::World* world = engine::World::Current();
    if (!s_enabled || !world || !world->ActiveScene()) {
        return;
    }
    _seenKey = SeenKey(world->ActiveScene()->Name());
    if (engine::Prefs::GetInt(_seenKey, 0) != 0) {
        return;
    }
    if (!BuildRoute()) {
        engine::Log::Warning(
            "CMFlyOver: " + world->ActiveScene()->Name() +
            " has no route from the vehicle's path to a finish line; it starts without a fly-over");
        return;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        return;
    }
    // A level started some other way (a test, a script) ends the flight too.
    _levelStart = gm->OnLevelStart.Subscribe([this](GameManager*, const engine::EventArgs&) { Finish(); });
    _flying = true;
    ++s_flying;
    _elapsed = 0.0f;
    // A route of 300 at a speed of 50 asks for 6 seconds, which is then held within the limits. A
    // maximum below the minimum is raised to it, because std::clamp needs ordered bounds.
    _duration =
        std::clamp(_routeDistance.back() / _speed, _minDuration, std::max(_minDuration, _maxDuration));
    // Placed without damping before the priority goes up, so the view does not begin from wherever
    // the camera stood.
    Place(0.0f, true);
    if (auto* vcam = GetComponent<engine::VirtualCamera>()) {
        vcam->SetPriority(_livePriority);
    }
}

void CMFlyOver::OnLateTick() {
    if (!_flying) {
        return;
    }
    // A press ends the flight and does nothing else: the start panel takes no tap while a flight
    // is on, so a first-time player reads the hint before the level starts.
    if (engine::Input::GetMouseButtonDown(0)) {
        Finish();
        return;
    }
    engine::World* world = engine::World::Current();
    // `_elapsed` serves two stages: first the start delay in game time, then, reset to 0, the
    // flight itself. The old time scale is saved before it is overwritten so that Stop can put it
    // back.
    if (!_clockStopped) {
        _elapsed += engine::Time::DeltaTime();
        if (_elapsed < _startDelay) {
            return;
        }
        _clockStopped = true;
        _elapsed = 0.0f;
        _timeScaleBefore = world->Time().timeScale;
        world->MutableTime().timeScale = 0.0;
    }
    // The clock stands still: the flight runs on real time.
    _elapsed += static_cast<float>(
        std::min(engine::World::Current()->Time().unscaledDeltaTime, engine::TimeState::MAX_DELTA));
    float t = std::clamp(_elapsed / std::max(_duration, 1e-3f), 0.0f, 1.0f);
    // Eases in and out: a quarter of the time covers about 16% of the way, half the time covers
    // half.
    t = t * t * (3.0f - 2.0f * t);
    // Stops short of the finish by the look-ahead, so the last view looks at the finish, not into it.
    Place(t * std::max(_routeDistance.back() - _lookAhead, 0.0f), false);
    if (_elapsed >= _duration + _holdAtGoal) {
        Finish();
    }
}

void CMFlyOver::Finish() {
    Stop(true);
}

// Later calls return at once, so the shared count drops once per flight even if a press and the
// level start both end it. The time scale is restored only if this flight had stopped the clock.
void CMFlyOver::Stop(bool seen) {
    if (!_flying) {
        return;
    }
    _flying = false;
    --s_flying;
    if (engine::World* world = engine::World::Current(); world && _clockStopped) {
        world->MutableTime().timeScale = _timeScaleBefore;
    }
    _clockStopped = false;
    if (seen && !_seenKey.empty()) {
        engine::Prefs::SetInt(_seenKey, 1);
    }
    if (auto* vcam = GetComponent<engine::VirtualCamera>()) {
        vcam->SetPriority(_idlePriority);
    }
}

void CMFlyOver::OnDestroy() {
    Stop(false); // never leave the world frozen behind a scene change; unfinished, it shows next time
    // The subscribed handler holds `this`, so it must be dropped before the component is gone.
    _levelStart.Reset();
}

CLEARWAY_REGISTER(CMFlyOver);

} // namespace game
