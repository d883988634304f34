/*
 * Turns what the cranes and drones are doing into a camera pose that frames the carried vehicle
 * together with its destination. OnFirstFrame collects the machines and targets; after that each
 * late tick runs Step, which asks FindCarrier who holds the vehicle and moves the phase from Idle
 * to Carrying to Released and back. Leaving Idle runs BeginCarry once, and the target, road point,
 * rotation and machine size it stores stay fixed until the next start from Idle. Goal reads those
 * values together with the vehicle's current position, and Step moves the camera towards the
 * result.
 */
#include "game/effects/CMCarryFraming.h"

#include "engine/camera/Camera.h"
#include "engine/camera/ViewFit.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/spline/SplinePath.h"
#include "engine/time/Time.h"
#include "game/machines/crane/CraneDropOffTrigger.h"
#include "game/machines/crane/CraneStateManager.h"
#include "game/machines/drone/DroneRoadTrigger.h"
#include "game/machines/drone/DroneStateManager.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Height is left out, so a claw hanging high above a zone still counts as close to it: (0, 10, 0)
// and (3, 0, 4) are 5 apart.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Climbs the parent chain. The transform counts as being under itself, and a null start gives
// false.
bool IsUnder(const engine::Transform* t, const engine::Transform& ancestor) {
    for (; t; t = t->Parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// The point `ahead` metres further along `path` than the point of it nearest to `at`.
glm::vec3 AlongPath(const engine::SplinePath* path, const glm::vec3& at, float ahead) {
    // Without a path the point itself comes back, so the road point falls together with the target
    // and adds nothing to the picture.
    if (!path) {
        return at;
    }
    float d = path->GetClosestDistanceAlongPath(at);
    return path->GetPointAtDistance(d + ahead, engine::PathEndMode::Stop);
}

// Same factor as the virtual cameras' damping: after `damping` seconds 1% of a gap is left.
float DampFactor(float damping, float dt) {
    // Returning 1 closes the whole gap in one step, which also keeps a zero damping out of the
    // division below. Written as negated comparisons so that a NaN lands here too.
    if (!(damping > 0.0f) || !(dt > 0.0f)) {
        return 1.0f;
    }
    // The exponential makes the result independent of frame rate. With a damping of 0.4, one step
    // of 0.1 s leaves about 32% of the gap; two steps of 0.05 s leave 56% each, which is again
    // 32%.
    return 1.0f - std::exp(std::log(0.01f) * dt / damping);
}

} // namespace

void CMCarryFraming::Reflect(engine::TypeBuilder<CMCarryFraming>& t) {
    t.Field("_vehicleCamera", &CMCarryFraming::_vehicleCamera).Required();
    // The pitch range ends short of 90 because Goal normalises the horizontal part of the view
    // direction, and looking straight down leaves that part without length.
    t.Field("_pitch", &CMCarryFraming::_pitch).Range(10.0, 89.0);
    // The margin is taken off both sides, so it has to stay under one half; 0.45 still leaves a
    // tenth of the free rectangle.
    t.Field("_margin", &CMCarryFraming::_margin).Range(0.0, 0.45);
    t.Field("_portraitFreeRect", &CMCarryFraming::_portraitFreeRect);
    t.Field("_landscapeFreeRect", &CMCarryFraming::_landscapeFreeRect);
    t.Field("_roadBeyond", &CMCarryFraming::_roadBeyond).Range(0.0, 100.0);
    t.Field("_clearance", &CMCarryFraming::_clearance).Range(0.0, 50.0);
    t.Field("_subjectRadius", &CMCarryFraming::_subjectRadius).Range(0.0, 50.0);
    t.Field("_minDistance", &CMCarryFraming::_minDistance).Range(0.0, 500.0);
    t.Field("_damping", &CMCarryFraming::_damping).Range(0.0, 10.0);
    t.Field("_livePriority", &CMCarryFraming::_livePriority);
    t.Field("_idlePriority", &CMCarryFraming::_idlePriority);
    t.Field("_releaseHold", &CMCarryFraming::_releaseHold).Range(0.0, 30.0);
    t.Field("_maxReleaseHold", &CMCarryFraming::_maxReleaseHold).Range(0.0, 60.0);
}

// Clearing first keeps a second run from listing anything twice. Machines or targets that appear
// after this pass are not picked up.
void CMCarryFraming::OnFirstFrame() {
    // The machines and their targets are the level's own and stay put: list them once.
    _cranes.clear();
    _drones.clear();
    _dropOffs.clear();
    _roadMarks.clear();
    if (engine::World* world = engine::World::Current()) {
        world->ForEachObject([this](engine::GameObject& object) {
            if (auto* c = object.GetComponent<CraneStateManager>()) {
                _cranes.emplace_back(c);
            }
            if (auto* d = object.GetComponent<DroneStateManager>()) {
                _drones.emplace_back(d);
            }
            if (auto* z = object.GetComponent<CraneDropOffTrigger>()) {
                _dropOffs.emplace_back(z);
            }
            if (auto* m = object.GetComponent<DroneRoadTrigger>()) {
                _roadMarks.emplace_back(m);
            }
        });
    }
    if (auto* vcam = GetComponent<engine::VirtualCamera>()) {
        // Starts below the live priority; Step raises it once a carry begins.
        vcam->SetPriority(_idlePriority);
    }
}

void CMCarryFraming::OnLateTick() {
    Step(engine::Time::DeltaTime());
}

// Sets at most one of the two outputs, and both stay null when the result is false. Cranes are
// asked first, so a crane wins over a drone. The match is by address: the machine has to hold the
// very transform that the chase camera follows.
bool CMCarryFraming::FindCarrier(const engine::Transform* vehicle, CraneStateManager*& crane,
                                 DroneStateManager*& drone) const {
    crane = nullptr;
    drone = nullptr;
    if (!vehicle) {
        return false;
    }
    for (const auto& ref : _cranes) {
        CraneStateManager* c = ref.Get();
        if (!c || c->ObjToPickTransform() != vehicle) {
            continue;
        }
        // On the claw from the grab on: loaded, or lifting with the vehicle already hung on it.
        bool onClaw = c->CurrentState() == &c->LoadedState ||
                      (c->CurrentState() == &c->PickUpState && c->RaycastPoint() &&
                       IsUnder(vehicle, *c->RaycastPoint()));
        if (onClaw) {
            crane = c;
            return true;
        }
    }
    for (const auto& ref : _drones) {
        DroneStateManager* d = ref.Get();
        // Loading counts as carrying as well, so the framing starts before the drone reaches its
        // loaded state.
        if (!d || (d->CurrentState() != &d->LoadedState && d->CurrentState() != &d->LoadingState)) {
            continue;
        }
        engine::Rigidbody* body = d->ObjToAttachRigidbody();
        if (body && &body->GetTransform() == vehicle) {
            drone = d;
            return true;
        }
    }
    return false;
}

// Walks the tree below `root` and measures every mesh against `pivot` in world space. The pose is
// the one at the start of the carry and is not measured again, so parts that later swing further
// out are not covered by the stored reach.
void CMCarryFraming::MeasureMachine(const engine::Transform& root, const engine::Transform& pivot,
                                    const engine::Transform& vehicle) {
    const glm::vec3 centre = pivot.Position();
    float top = centre.y;
    float reach = 0.0f;
    auto visit = [&](auto& self, const engine::Transform& t) -> void {
        // Returning here skips the vehicle's children as well. It may already hang on the machine,
        // and its meshes would otherwise enlarge the machine.
        if (&t == &vehicle) {
            return;
        }
        if (auto* filter = t.GetGameObject().GetComponent<engine::MeshFilter>()) {
            if (const engine::Mesh* mesh = filter->GetMesh()) {
                const auto& b = mesh->GetBounds();
                // The three low bits of `i` choose min or max per axis: 5 (binary 101) takes max
                // x, min y and max z. All eight corners are needed because a rotated box can have
                // its highest or farthest point at any of them.
                for (int i = 0; i < 8; ++i) {
                    glm::vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                     (i & 4) ? b.max.z : b.min.z};
                    glm::vec3 w = t.TransformPoint(corner);
                    top = std::max(top, w.y);
                    reach = std::max(reach, HorizontalDistance(w, centre));
                }
            }
        }
        for (size_t i = 0; i < t.ChildCount(); ++i) {
            self(self, *t.GetChild(i));
        }
    };
    visit(visit, root);
    // Stored relative to the pivot, so the top follows a machine that rises or sinks during the
    // carry. It is never negative, since the search began at the pivot's own height.
    _machineTopOffset = top - centre.y;
    _machineReach = reach;
}

// Expects to run only when a new carry starts from Idle. If no zone or mark qualifies, target and
// road point both stay at the pick-up position and the yaw comes from the vehicle's heading.
void CMCarryFraming::BeginCarry(const engine::Transform& vehicle, CraneStateManager* crane,
                                DroneStateManager* drone) {
    const glm::vec3 from = vehicle.Position();
    _target = from;
    _beyond = from;
    if (crane) {
        // The zone the crane can reach that lies farthest from where it took the vehicle: a level's
        // other zones (one that sets the vehicle back) sit next to the pick-up.
        engine::Transform& pivot = crane->GetTransform();
        // The claw's present distance from the pivot stands for the crane's reach. Without a
        // raycast point it is 0, and only zones within 4 metres of the pivot remain.
        float reach = crane->RaycastPoint()
                          ? HorizontalDistance(crane->RaycastPoint()->Position(), pivot.Position())
                          : 0.0f;
        // Starts below zero so that a zone exactly at the pick-up, at distance 0, can still be
        // chosen when it is the only one.
        float best = -1.0f;
        for (const auto& ref : _dropOffs) {
            CraneDropOffTrigger* zone = ref.Get();
            if (!zone) {
                continue;
            }
            glm::vec3 p = zone->GetTransform().Position();
            // The extra 4 metres admit zones whose centre lies a little past the claw: with the
            // claw 15 out, a zone 18 from the pivot is kept and one at 20 is dropped.
            if (HorizontalDistance(p, pivot.Position()) > reach + 4.0f) {
                continue;
            }
            float away = HorizontalDistance(p, from);
            if (away > best) {
                best = away;
                _target = p;
                _beyond = AlongPath(zone->_path.Get(), p, _roadBeyond);
            }
        }
        // Measuring begins at the parent where there is one, so parts standing beside the pivot
        // count towards top and reach, not only those below it.
        engine::Transform* root = pivot.Parent() ? pivot.Parent() : &pivot;
        MeasureMachine(*root, pivot, vehicle);
        _machine.Reset(&pivot);
    } else if (drone) {
        // The mark nearest the road the drone must line up with.
        engine::SplinePath* road = drone->Path();
        float best = INFINITY;
        for (const auto& ref : _roadMarks) {
            DroneRoadTrigger* mark = ref.Get();
            if (!mark) {
                continue;
            }
            glm::vec3 p = mark->GetTransform().Position();
            // With a road, each mark is judged by its full distance to the nearest road point,
            // height included. Without one, the mark closest to the pick-up on the ground wins.
            float off = road ? glm::length(road->GetClosestPointOnPath(p) - p) : HorizontalDistance(p, from);
            if (off < best) {
                best = off;
                _target = p;
                _beyond = AlongPath(road, p, _roadBeyond);
            }
        }
        engine::Transform& pivot = drone->GetTransform();
        MeasureMachine(pivot, pivot, vehicle);
        _machine.Reset(&pivot);
    }
    // The yaw follows the line to the road point rather than to the target. It is 0 along +Z, and
    // a span of (10, 0, 10) gives 45 degrees. A span of almost no length has no direction, hence
    // the fallback to the vehicle's forward.
    glm::vec3 span = _beyond - from;
    float yaw = std::abs(span.x) + std::abs(span.z) > 1e-3f
                    ? glm::degrees(std::atan2(span.x, span.z))
                    : glm::degrees(std::atan2(vehicle.Forward().x, vehicle.Forward().z));
    _rotation = engine::Transform::EulerToQuat({_pitch, yaw, 0.0f});
}

// With no chase camera or no machine there is nothing to wait for, so the answer is true.
// Otherwise height or distance alone is enough: with the pivot at height 0, a top of 12, a reach
// of 15 and a clearance of 2.5, the camera is clear above 14.5 or farther out than 17.5.
bool CMCarryFraming::ChaseCameraClear() const {
    engine::VirtualCamera* chase = _vehicleCamera.Get();
    engine::Transform* machine = _machine.Get();
    if (!chase || !machine) {
        return true;
    }
    glm::vec3 c = chase->GetTransform().Position();
    glm::vec3 m = machine->Position();
    return c.y > m.y + _machineTopOffset + _clearance ||
           HorizontalDistance(c, m) > _machineReach + _clearance;
}

glm::vec4 CMCarryFraming::FreeRect(const engine::Camera& main, glm::vec4 free) {
    // A camera drawn over the main one in a band along an edge (the 3D dashboard, which the layout
    // sizes to the screen) hides what lies under it: keep the framing out of that band too.
    engine::Camera::AllCameras(_cameras);
    // Works on edges instead of sizes, so each band only pushes one edge inwards. A free rectangle
    // of (0, 0.26, 1, 0.64) spans y from 0.26 to 0.90; a full-width band from y 0 to 0.30 lifts
    // the lower value, and (0, 0.30, 1, 0.60) is returned.
    float x0 = free.x, y0 = free.y, x1 = free.x + free.z, y1 = free.y + free.w;
    for (engine::Camera* other : _cameras) {
        if (other == &main || !(other->Depth() > main.Depth())) {
            continue;
        }
        const glm::vec4& v = other->Viewport();
        // A band must span the screen in one direction and touch an edge, each within 0.01. A
        // smaller inset matches none of the cases below and leaves the rectangle alone.
        const bool fullWidth = v.x <= 0.01f && v.x + v.z >= 0.99f;
        const bool fullHeight = v.y <= 0.01f && v.y + v.w >= 0.99f;
        if (fullWidth && fullHeight) {
            continue; // an overlay over everything is not a band
        }
        if (fullWidth && v.y <= 0.01f) {
            y0 = std::max(y0, v.y + v.w);
        } else if (fullWidth && v.y + v.w >= 0.99f) {
            y1 = std::min(y1, v.y);
        } else if (fullHeight && v.x <= 0.01f) {
            x0 = std::max(x0, v.x + v.z);
        } else if (fullHeight && v.x + v.z >= 0.99f) {
            x1 = std::min(x1, v.x);
        }
    }
    if (x1 - x0 < 0.2f || y1 - y0 < 0.2f) {
        return free; // bands that leave next to nothing: frame as authored rather than not at all
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

glm::vec3 CMCarryFraming::Goal(const engine::Transform& vehicle) {
    // The vehicle and its target as boxes of `_subjectRadius` round them (their size on the ground),
    // the road beyond as a point.
    const glm::vec3 right = _rotation * glm::vec3(1, 0, 0);
    // Dropping the height before normalising gives a full-length ground direction, so the boxes
    // keep their size whatever the pitch.
    const glm::vec3 flat = glm::normalize(glm::vec3(_rotation * glm::vec3(0, 0, 1)) * glm::vec3(1, 0, 1));
    const glm::vec3 r = right * _subjectRadius;
    const glm::vec3 f = flat * _subjectRadius;
    const glm::vec3 v = vehicle.Position();
    const glm::vec3 points[9] = {v + r + f,       v + r - f,       v - r + f,
                                 v - r - f,       _target + r + f, _target + r - f,
                                 _target - r + f, _target - r - f, _beyond};
    engine::ViewFitSettings fit;
    fit.margin = _margin;
    fit.freeRect = _portraitFreeRect;
    if (engine::Camera* main = engine::Camera::Main()) {
        fit.verticalFieldOfView = main->EffectiveFieldOfView();
        fit.aspect = main->Aspect();
        fit.freeRect = FreeRect(*main, fit.aspect > 1.0f ? _landscapeFreeRect : _portraitFreeRect);
    }
    // After a failed fit, `goal` is returned without the distance and height corrections further
    // down.
    glm::vec3 goal = GetTransform().Position();
    if (!engine::FitPointsInView(points, 9, _rotation, fit, goal)) {
        return goal;
    }
    const glm::vec3 forward = _rotation * glm::vec3(0, 0, 1);
    // Not so close that the picture swoops in as the vehicle nears its target.
    const glm::vec3 middle = (v + _target) * 0.5f;
    // Measured along the view direction, not straight to the middle point. At a depth of 15 and a
    // minimum of 22 the camera moves back by 7.
    const float depth = glm::dot(middle - goal, forward);
    if (depth < _minDistance) {
        goal -= forward * (_minDistance - depth);
    }
    // Back along the view (which keeps every point in the picture) until clear above the machine.
    if (engine::Transform* machine = _machine.Get()) {
        float floor = machine->Position().y + _machineTopOffset + _clearance;
        if (goal.y < floor && forward.y < -1e-3f) {
            // Each metre back along the view gains only `-forward.y` metres of height, so the
            // missing height is divided by it. At a pitch of 58 degrees that is about 0.85, and
            // 4.25 metres of missing height take 5 metres of travel. The check above keeps a level
            // or upward view out of the division.
            goal -= forward * ((floor - goal.y) / -forward.y);
        }
    }
    return goal;
}

// The order matters: the phase is settled first, the priority follows from it, and only then is
// the camera moved. `vehicle` cannot be null where `carried` is true, because FindCarrier refuses
// a null vehicle.
void CMCarryFraming::Step(float deltaTime) {
    engine::VirtualCamera* chase = _vehicleCamera.Get();
    engine::Transform* vehicle = chase ? chase->Follow() : nullptr;
    CraneStateManager* crane = nullptr;
    DroneStateManager* drone = nullptr;
    const bool carried = FindCarrier(vehicle, crane, drone);
    if (carried) {
        if (_phase != Phase::Carrying) {
            // A vehicle taken up again during the hold after a release keeps the earlier target,
            // rotation and machine, so the picture does not jump.
            if (_phase == Phase::Idle) {
                BeginCarry(*vehicle, crane, drone);
                _snapNext = true;
            }
            _phase = Phase::Carrying;
        }
        _sinceRelease = 0.0f;
    } else if (_phase == Phase::Carrying) {
        _phase = Phase::Released;
        _sinceRelease = 0.0f;
    } else if (_phase == Phase::Released) {
        _sinceRelease += std::max(deltaTime, 0.0f);
        // A lost vehicle ends the hold at once. With the defaults the view stays at least 0.6 s,
        // then until the chase camera is clear, and gives up waiting at 5 s.
        if (!vehicle || _sinceRelease >= _maxReleaseHold ||
            (_sinceRelease >= _releaseHold && ChaseCameraClear())) {
            _phase = Phase::Idle;
        }
    }
    auto* vcam = GetComponent<engine::VirtualCamera>();
    if (vcam) {
        // Set before the early return below, so the step that falls back to Idle also hands the
        // view back.
        vcam->SetPriority(_phase == Phase::Idle ? _idlePriority : _livePriority);
    }
    if (_phase == Phase::Idle || !vehicle) {
        return;
    }
    engine::Transform& self = GetTransform();
    glm::vec3 goal = Goal(*vehicle);
    if (_snapNext) {
        // The rig blends from the chase view into this one; the camera itself starts on its mark.
        self.SetPositionAndRotation(goal, _rotation);
        _snapNext = false;
        return;
    }
    glm::vec3 p = self.Position();
    // Only the position is damped. The rotation is constant during a carry, so it can be written
    // in full.
    self.SetPositionAndRotation(p + (goal - p) * DampFactor(_damping, deltaTime), _rotation);
}

CLEARWAY_REGISTER(CMCarryFraming);

} // namespace game
