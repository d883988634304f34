// Checks of a level's wiring that loading alone cannot see: they run on the built scene (physics
// included) in clearway-validate and its tests, and place each problem at the authored object.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplinePath.h"
#include "game/goal/Collectable.h"
#include "game/goal/FinishLineEndTrigger.h"
#include "game/goal/FinishLineStartTrigger.h"
#include "game/machines/PickableSetting.h"
#include "game/machines/crane/CraneDropOffTrigger.h"
#include "game/machines/crane/CraneStateManager.h"
#include "game/machines/drone/DroneEnterTrigger.h"
#include "game/machines/drone/DroneExitTrigger.h"
#include "game/machines/drone/DronePathFollower.h"
#include "game/machines/drone/DroneRoadTrigger.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/obstacles/bridge/BridgeStateManager.h"
#include "game/obstacles/bridge/BridgeTrigger.h"
#include "game/obstacles/common/PathTrigger.h"
#include "game/obstacles/ramp/RampEndTrigger.h"
#include "game/obstacles/ramp/RampStartTrigger.h"
#include "game/obstacles/trafficlight/TrafficCarMovement.h"
#include "game/obstacles/trafficlight/TrafficCarSpawner.h"
#include "game/obstacles/trafficlight/TrafficLightStateManager.h"
#include "game/player/PlayerPathFollower.h"
#include "game/player/PlayerRaycast.h"
#include "game/validation/RoadGap.h"
#include "game/validation/VehiclePaths.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

using engine::SceneCheckContext;

/// Distance between two samples along a path for the road check and the collectables' sweep.
constexpr float ROAD_STEP = 0.5f;
// The sweep tests overlap only at the sampled poses, not between them, so a larger step could pass
// over a small trigger and report a collectable that play would pick up.
constexpr float SWEEP_STEP = 0.25f;

/// At most this many samples along one path: content bounds its points, so only a path far past
/// any level's size gets sampled more coarsely than asked.
constexpr float MAX_SAMPLES = 1.0e6f;

/// Calls `at` with distances evenly spaced from 0 to `span`, both ends included, at most `step` apart
/// (a path too long for that is sampled MAX_SAMPLES times; one of no finite length, at its ends).
template <class F> void ForEachSample(float span, float step, F&& at) {
    // A NaN, infinite or negative span gets a single call at 0. The start is still looked at, and
    // the conversion to int further down never meets a value it can't hold.
    if (!std::isfinite(span) || span < 0.0f) {
        at(0.0f);
        return;
    }
    // A span of 1.2 with step 0.5 gives 2.4, rounded up to 3 steps, so the calls are at 0, 0.4,
    // 0.8 and 1.2.
    const float wanted = std::ceil(span / step);
    // The cap is compared as a float before the cast, because casting a float too large for an int
    // is undefined. At least one step keeps the division below off zero: a span of 0 calls twice
    // at 0.
    const int steps =
        wanted >= MAX_SAMPLES ? static_cast<int>(MAX_SAMPLES) : std::max(1, static_cast<int>(wanted));
    for (int i = 0; i <= steps; ++i) {
        at(span * static_cast<float>(i) / static_cast<float>(steps));
    }
}

// Joins the mask's layers for a message, with a layer that has no name shown by its number: a
// layer named "Road" and an unnamed layer 9 give "Road, 9".
std::string LayerNames(engine::LayerMask mask) {
    std::string names;
    for (int layer = 0; layer < engine::Layers::COUNT; ++layer) {
        if (mask.Contains(layer)) {
            const std::string& name = engine::Layers::LayerToName(layer);
            names += (names.empty() ? "" : ", ") + (name.empty() ? std::to_string(layer) : name);
        }
    }
    return names.empty() ? "(none)" : names;
}

// Compares the scene's identity, so a component of a prefab asset or of another scene fails even
// when it looks the same as the one in the level.
bool InScene(const engine::Component& c, SceneCheckContext& ctx) {
    return c.GetGameObject().GetScene() == &ctx.GetScene();
}

/// A trigger component hears a vehicle only through a trigger collider on its own object, or on a
/// child that moves with a Rigidbody on its object.
bool HasTriggerCollider(const engine::GameObject& object) {
    std::vector<engine::Collider*> colliders;
    object.GetComponents(colliders);
    for (engine::Collider* c : colliders) {
        if (c->IsTrigger()) {
            return true;
        }
    }
    // Without a body on the object, a trigger on a child doesn't count for it, so the search ends
    // at the object's own colliders.
    if (!object.GetComponent<engine::Rigidbody>()) {
        return false;
    }
    colliders.clear();
    object.GetComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders) {
        // The body found upward from the child must be this object's own. A child under some other
        // body moves with that one, and its trigger doesn't count here.
        if (c->IsTrigger() &&
            c->GetComponentInParent<engine::Rigidbody>() == object.GetComponent<engine::Rigidbody>()) {
            return true;
        }
    }
    return false;
}

// The type name serves the message alone and nothing ties it to T, so each call has to pass the
// name that matches its template argument.
template <class T> void RequireTriggerCollider(SceneCheckContext& ctx, const char* typeName) {
    ctx.ForEach<T>([&](T& trigger) {
        if (!HasTriggerCollider(trigger.GetGameObject())) {
            ctx.Report(ctx.Source().At(
                trigger, "",
                fmt::format(
                    "'{}': {} has no trigger collider on its object, so the vehicle never sets it off "
                    "(add a collider with \"_isTrigger\": true)",
                    trigger.Name(), typeName)));
        }
    });
}

// ---- triggers and their targets ----------------------------------------------------------------

void CheckTriggers(SceneCheckContext& ctx) {
    RequireTriggerCollider<BridgeTrigger>(ctx, "BridgeTrigger");
    RequireTriggerCollider<PathTrigger>(ctx, "PathTrigger");
    RequireTriggerCollider<FinishLineStartTrigger>(ctx, "FinishLineStartTrigger");
    RequireTriggerCollider<FinishLineEndTrigger>(ctx, "FinishLineEndTrigger");
    RequireTriggerCollider<Collectable>(ctx, "Collectable");
    RequireTriggerCollider<DroneEnterTrigger>(ctx, "DroneEnterTrigger");
    RequireTriggerCollider<DroneExitTrigger>(ctx, "DroneExitTrigger");
    RequireTriggerCollider<DroneRoadTrigger>(ctx, "DroneRoadTrigger");
    RequireTriggerCollider<RampStartTrigger>(ctx, "RampStartTrigger");
    RequireTriggerCollider<RampEndTrigger>(ctx, "RampEndTrigger");
    // An unset path passes without a report; only one that is set but lies outside this scene is
    // reported, at the field that holds it.
    auto pathOfScene = [&](const engine::Component& trigger, const engine::SplinePath* path,
                           const char* field, const char* typeName) {
        if (path && !InScene(*path, ctx)) {
            ctx.Report(ctx.Source().At(
                trigger, field,
                fmt::format("'{}': {}.{} is not a path of this scene (a prefab asset?); refer to the path in "
                            "the scene with {{\"ref\": ...}}",
                            trigger.Name(), typeName, field)));
        }
    };
    ctx.ForEach<RampStartTrigger>([&](RampStartTrigger& t) {
        pathOfScene(t, t._jumpPath.Get(), "_jumpPath", "RampStartTrigger");
        pathOfScene(t, t._flatPath.Get(), "_flatPath", "RampStartTrigger");
    });
    ctx.ForEach<RampEndTrigger>(
        [&](RampEndTrigger& t) { pathOfScene(t, t._landPath.Get(), "_landPath", "RampEndTrigger"); });
    // The cars' look-ahead ray must see the stop volume: a trigger with the light's tag on a layer
    // the cars look at, or the light holds no traffic.
    ctx.ForEach<TrafficCarSpawner>([&](TrafficCarSpawner& spawner) {
        TrafficLightStateManager* light = spawner._trafficLight.Get();
        engine::Collider* stop = light ? light->TrafficLightTrigger() : nullptr;
        // A spawner without a light, or a light without a stop volume, has nothing to compare with
        // the cars, so it is passed over here.
        if (!stop) {
            return;
        }
        // Each car brings its own _trafficLayer, so one car may see the volume while the next
        // doesn't; every car is tried until one fails.
        for (const auto& car : spawner._trafficCars) {
            const auto* movement = car ? car->GetComponent<TrafficCarMovement>() : nullptr;
            if (!movement) {
                continue;
            }
            const engine::GameObject& volume = stop->GetGameObject();
            if (!stop->IsTrigger() || !volume.CompareTag(TrafficCarMovement::TRAFFIC_LIGHT_TAG) ||
                !movement->_trafficLayer.Contains(volume.Layer())) {
                // The report goes to the light, which holds the volume, though the spawner led to
                // it. Two spawners sharing a faulty light can therefore each report it, and the
                // spawner's name tells the reports apart.
                ctx.Report(ctx.Source().At(
                    *light, "_trafficLightTrigger",
                    fmt::format(
                        "'{}': the stop volume '{}' must be a trigger tagged \"{}\" on a layer in "
                        "the cars' _trafficLayer ({}), or the cars of '{}' never stop at the red light",
                        light->Name(), volume.Name(), TrafficCarMovement::TRAFFIC_LIGHT_TAG,
                        LayerNames(movement->_trafficLayer), spawner.Name())));
                // Leaves this spawner after its first failing car, so one badly set volume isn't
                // repeated for each car in the list.
                return;
            }
        }
    });
    // The three tests run in this order because the later ones use the bridge: unset first, then
    // outside the scene, then inactive. A bridge gets the first message that fits and no second
    // one.
    ctx.ForEach<BridgeTrigger>([&](BridgeTrigger& trigger) {
        BridgeStateManager* bridge = trigger._bridge.Get();
        if (!bridge) {
            ctx.Report(
                ctx.Source().At(trigger, "_bridge",
                                fmt::format("'{}': BridgeTrigger._bridge is not set, so the brake holds the "
                                            "vehicle for no bridge",
                                            trigger.Name())));
        } else if (!InScene(*bridge, ctx)) {
            ctx.Report(
                ctx.Source().At(trigger, "_bridge",
                                fmt::format("'{}': BridgeTrigger._bridge is not a bridge of this scene (a "
                                            "prefab asset?); refer to the bridge in the scene with "
                                            "{{\"ref\": ...}}",
                                            trigger.Name())));
        } else if (!bridge->GetGameObject().ActiveInHierarchy() || !bridge->Enabled()) {
            ctx.Report(
                ctx.Source().At(trigger, "_bridge",
                                fmt::format("'{}': BridgeTrigger._bridge '{}' is inactive, so it never "
                                            "releases a vehicle the brake holds",
                                            trigger.Name(), bridge->Name())));
        }
    });
    ctx.ForEach<PathTrigger>([&](PathTrigger& trigger) {
        // An unset _path isn't reported here; the null test also guards the dereference after it.
        if (trigger._path && !InScene(*trigger._path, ctx)) {
            ctx.Report(
                ctx.Source().At(trigger, "_path",
                                fmt::format("'{}': PathTrigger._path is not a path of this scene (a prefab "
                                            "asset?); refer to the path in the scene with {{\"ref\": ...}}",
                                            trigger.Name())));
        }
    });
}

// ---- road under the paths ----------------------------------------------------------------------

void CheckRoadUnderPaths(SceneCheckContext& ctx) {
    std::vector<const RoadGap*> gaps;
    ctx.ForEach<RoadGap>([&](RoadGap& gap) { gaps.push_back(&gap); });
    std::vector<VehiclePath> paths = VehiclePaths(ctx);
    // Each vehicle is checked along all the paths with its own ray point, ray length and layers. A
    // vehicle without a PlayerRaycast has no road check to imitate and is skipped.
    ctx.ForEach<PlayerPathFollower>([&](PlayerPathFollower& follower) {
        const PlayerRaycast* raycast = follower.GetComponent<PlayerRaycast>();
        if (!raycast) {
            return;
        }
        // Where the road check's ray starts, in the vehicle's own frame (the follower places the
        // vehicle at the path's point with the path's rotation).
        const engine::Transform& vehicle = follower.GetTransform();
        // With no ray point set, the ray starts at the vehicle's own position, which makes the
        // offset below zero.
        glm::vec3 origin = raycast->_raycastPoint ? raycast->_raycastPoint->Position() : vehicle.Position();
        // Only the rotation is undone, so the offset stays in world units. With the vehicle turned
        // 90 degrees about y and the ray point 2 along world x, the offset is (0, 0, 2), which
        // each path pose then turns its own way.
        glm::vec3 offset = glm::inverse(vehicle.Rotation()) * (origin - vehicle.Position());
        for (const VehiclePath& vp : paths) {
            const float length = vp.path->Length();
            // A start past the path's end gives 0 instead of a negative span, so the path is still
            // looked at in one place.
            const float span = std::max(0.0f, length - vp.from);
            // These carry the current roadless stretch from sample to sample: whether one is open,
            // the distance where it began, and the distance of the sample before. Neighbouring
            // misses thus become one report.
            bool open = false;
            float start = 0.0f, last = 0.0f;
            glm::vec3 where{0.0f};
            auto report = [&](float end) {
                // Adding 0.0f to the coordinates turns a negative zero into a plain one, so the
                // message doesn't print "-0.0" for it.
                ctx.Report(ctx.Source().At(
                    *vp.owner, vp.field,
                    fmt::format(
                        "'{}': no road on layer {} within {:g} below the vehicle's road check from {:.1f} "
                        "to {:.1f} along path '{}' (near {:.1f}, {:.1f}, {:.1f}), so the level fails "
                        "there; add road or mark the gap with a RoadGap",
                        vp.owner->Name(), LayerNames(raycast->_pathLayer), raycast->_rayDistance, start, end,
                        vp.path->Name(), where.x + 0.0f, where.y + 0.0f, where.z + 0.0f)));
            };
            ForEachSample(span, ROAD_STEP, [&](float along) {
                const float d = vp.from + along;
                glm::vec3 position;
                glm::quat rotation;
                vp.path->GetPoseAtDistance(d, engine::PathEndMode::Stop, position, rotation);
                // The gap excepts the places where the road check looks for road, which is ahead
                // of the vehicle's centre, not the centre itself.
                const glm::vec3 rayOrigin = position + rotation * offset;
                // A RoadGap that holds the ray's start counts as road, and no ray is cast there.
                // Whether something carries the vehicle over the gap isn't decided here.
                bool road = std::any_of(gaps.begin(), gaps.end(),
                                        [&](const RoadGap* g) { return g->Contains(rayOrigin); });
                if (!road) {
                    engine::RaycastHit hit;
                    // The ray goes straight down the world's y axis even where the path tilts the
                    // vehicle; the tilt moves only the ray's start.
                    road = engine::Physics::Raycast(rayOrigin, glm::vec3(0, -1, 0), raycast->_rayDistance,
                                                    raycast->_pathLayer, hit);
                }
                if (!road && !open) {
                    open = true;
                    start = d;
                    where = position;
                }
                // The stretch ends at the last sample that missed, not at this one. Misses at 3.0,
                // 3.5 and 4.0 with road again at 4.5 report 3.0 to 4.0, and a single miss reports
                // the same distance twice.
                if (road && open) {
                    open = false;
                    report(last);
                }
                // Has to come after the closing test above, which still needs the previous
                // sample's distance.
                last = d;
            });
            // A stretch that runs to the path's end meets no later road sample to close it, so it
            // is reported here, up to the full length.
            if (open) {
                report(length);
            }
        }
    });
}

// ---- collectables within reach -----------------------------------------------------------------

/// One solid shape of a vehicle as a box in the vehicle's own frame.
struct VehicleBox {
    // In world units along the vehicle's axes: the vehicle's position and rotation are taken out,
    // its scale is not, so a pose needs only a turn and a shift to place the box.
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 halfExtents;
    // The layers this shape collides with, later narrowed to those that hold collectables'
    // triggers. Zero means the shape can touch none of them and is skipped.
    engine::LayerMask meets;
};

// Turns the vehicle's solid colliders into boxes, then places them at sampled poses along its
// paths, on drone flights and round cranes. Each pose marks the collectables it overlaps, and what
// stays unmarked at the end is reported. Boxes of several vehicles share one list, and the marks
// don't tell which vehicle made them.
void CheckCollectablesInReach(SceneCheckContext& ctx) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    // Without a physics world no overlap can be asked for, and going on would report every
    // collectable as out of reach.
    if (!physics) {
        return;
    }
    std::vector<VehicleBox> boxes;
    ctx.ForEach<PlayerPathFollower>([&](PlayerPathFollower& follower) {
        const engine::Transform& vehicle = follower.GetTransform();
        glm::quat toVehicle = glm::inverse(vehicle.Rotation());
        std::vector<engine::Collider*> colliders;
        follower.GetGameObject().GetComponentsInChildren(colliders, true);
        for (engine::Collider* c : colliders) {
            if (c->IsTrigger()) {
                continue;
            }
            const engine::Transform& t = c->GetTransform();
            glm::vec3 scale = glm::abs(t.LossyScale());
            glm::vec3 center{0.0f}, half{0.5f};
            if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
                center = box->Center();
                half = box->Size() * 0.5f * scale;
            } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
                center = sphere->Center();
                // The largest axis scale sizes the box, which encloses the sphere. Its corners
                // stick out past the sphere, so the sweep errs towards calling a collectable
                // reached.
                half = glm::vec3(sphere->Radius() * std::max({scale.x, scale.y, scale.z}));
            } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c)) {
                center = capsule->Center();
                // The capsule's direction isn't read, so its longer half is used on all three
                // axes: radius 0.5 and height 2 give half extents of 1 before scaling. This too
                // errs towards reached.
                half = glm::vec3(std::max(capsule->Radius(), capsule->Height() * 0.5f)) * scale;
            } else {
                // Colliders of other shapes add no box. A vehicle made of those alone leaves the
                // list empty, and the check then ends without a report.
                continue;
            }
            engine::LayerMask meets;
            for (int layer = 0; layer < engine::Layers::COUNT; ++layer) {
                // Takes the layer pairs from the physics world, so a collectable on a layer this
                // shape doesn't collide with isn't counted as touched.
                if (physics->GetLayerCollision(c->GetGameObject().Layer(), layer)) {
                    meets.value |= 1u << layer;
                }
            }
            boxes.push_back({toVehicle * (t.TransformPoint(center) - vehicle.Position()),
                             toVehicle * t.Rotation(), half, meets});
        }
    });
    std::vector<Collectable*> collectables;
    ctx.ForEach<Collectable>([&](Collectable& c) {
        if (HasTriggerCollider(c.GetGameObject())) {
            collectables.push_back(&c); // one without a trigger is reported by the trigger check
        }
    });
    if (boxes.empty() || collectables.empty()) {
        return;
    }
    // Only the collectables' triggers matter: asking for their layers alone keeps the sweep from
    // testing the box against every road mesh it rests on, which was most of the validator's time.
    engine::LayerMask collectableLayers;
    // Takes in triggers on all children, more than the sweep accepts as the collectable's own. The
    // mask only limits what is asked for; the ownership test on each hit decides.
    for (Collectable* c : collectables) {
        std::vector<engine::Collider*> colliders;
        c->GetGameObject().GetComponentsInChildren(colliders, true);
        for (engine::Collider* collider : colliders) {
            if (collider->IsTrigger()) {
                collectableLayers.value |= 1u << collider->GetGameObject().Layer();
            }
        }
    }
    for (VehicleBox& box : boxes) {
        box.meets.value &= collectableLayers.value;
    }
    // Both lists run parallel to the collectables and share their index, so the collectables'
    // order must not change from here on.
    std::vector<bool> reached(collectables.size(), false);
    std::vector<bool> hasBody(collectables.size(), false);
    for (size_t j = 0; j < collectables.size(); ++j) {
        hasBody[j] = collectables[j]->GetComponent<engine::Rigidbody>() != nullptr;
    }
    engine::Collider* found[64];
    // Marks what the vehicle's shapes touch with the vehicle placed at `position`, turned by `rotation`.
    auto touch = [&](const glm::vec3& position, const glm::quat& rotation) {
        for (const VehicleBox& box : boxes) {
            if (box.meets.value == 0) {
                continue;
            }
            // Triggers are asked for explicitly, since the collectables are found by their trigger
            // colliders. The pose turns the box's centre as well as its axes, which keeps an
            // off-centre shape in its place on the vehicle.
            int n = physics->OverlapBox(position + rotation * box.center, box.halfExtents,
                                        rotation * box.rotation, found, 64, box.meets,
                                        engine::QueryTriggers::Collide);
            for (int k = 0; k < n; ++k) {
                // The trigger on the collectable's object, or on a child moving with its body.
                const Collectable* own = found[k]->GetGameObject().GetComponent<Collectable>();
                // A hit on a child counts only when the collectable above it has a Rigidbody, the
                // same rule by which HasTriggerCollider accepts a child's trigger.
                const Collectable* above = found[k]->GetComponentInParent<Collectable>();
                for (size_t j = 0; j < collectables.size(); ++j) {
                    const bool child = hasBody[j] && above == collectables[j];
                    // A mark is never taken back, so one touch at one pose is enough and the three
                    // sweeps below add up.
                    reached[j] = reached[j] || own == collectables[j] || child;
                }
            }
        }
    };
    std::vector<VehiclePath> paths = VehiclePaths(ctx);
    for (const VehiclePath& vp : paths) {
        const float span = std::max(0.0f, vp.path->Length() - vp.from);
        ForEachSample(span, SWEEP_STEP, [&](float along) {
            glm::vec3 position;
            glm::quat rotation;
            // Starts at the distance where the vehicle joins this path, so a collectable on the
            // stretch before it isn't counted for this entry.
            vp.path->GetPoseAtDistance(vp.from + along, engine::PathEndMode::Stop, position, rotation);
            touch(position, rotation);
        });
    }
    // A drone carries the vehicle over its whole flight, standing on the deck where the enter trigger
    // stopped it (its front at the trigger's near face), so what lies on the flight is in reach too.
    float front = 0.0f;
    for (const VehicleBox& box : boxes) {
        glm::mat3 axes = glm::mat3_cast(box.rotation);
        // Finds how far the shapes reach along the vehicle's z axis, by projecting each turned box
        // onto it. A centre at z 0.2 with half extents (1, 0.5, 2) reaches 2.2; turned 90 degrees
        // about y it reaches 1.2.
        front = std::max(front, box.center.z + glm::dot(glm::abs(glm::vec3(axes[0].z, axes[1].z, axes[2].z)),
                                                        box.halfExtents));
    }
    ctx.ForEach<DroneEnterTrigger>([&](DroneEnterTrigger& trigger) {
        DroneStateManager* drone = trigger._drone.Get();
        auto* follower = drone ? drone->GetComponent<DronePathFollower>() : nullptr;
        auto* stop = trigger.GetComponent<engine::BoxCollider>();
        engine::SplinePath* flight = follower ? follower->_path.Get() : nullptr;
        // The flight is tested first: it can be set only when the drone and its follower were
        // found, which is what makes the call on the drone valid.
        if (!flight || !stop || !drone->RoadPart()) {
            return;
        }
        const engine::Transform& deck = *drone->RoadPart();
        // The near face is the box's low z side, taken through world space into the deck's frame
        // so that it can be compared along the deck.
        glm::vec3 nearFace = deck.InverseTransformPoint(
            stop->GetTransform().TransformPoint(stop->Center() - glm::vec3(0, 0, stop->Size().z * 0.5f)));
        // Puts the vehicle on the deck's middle line with its front at the face. On an unscaled
        // deck, a face at z 3 and a front of 2.2 place the vehicle's origin at 0.8.
        glm::vec3 rest = deck.TransformPoint({0.0f, 0.0f, nearFace.z - front});
        // The path's point nearest the drone stands for where the flight is now. Subtracting it
        // below turns each path point into a shift from the resting place, since the path needn't
        // run through the vehicle itself.
        glm::vec3 start = flight->GetClosestPointOnPath(drone->GetTransform().Position());
        ForEachSample(flight->Length(), SWEEP_STEP, [&](float along) {
            // The vehicle keeps the deck's present rotation for the whole flight; bends in the
            // path move it but don't turn it.
            touch(rest + flight->GetPointAtDistance(along, engine::PathEndMode::Stop) - start,
                  deck.Rotation());
        });
    });
    // A vehicle a crane can pick hangs under its claw, turned by the claw and its own pick-up heading,
    // wherever the arm swings: a coin on that circle is in reach.
    float hangBelowClaw = 0.0f;
    bool pickable = false;
    ctx.ForEach<PlayerPathFollower>([&](PlayerPathFollower& follower) {
        const PickableSetting* setting = follower.GetComponent<PickableSetting>();
        if (setting && setting->PickableSettingsSo()) {
            pickable = true;
            hangBelowClaw = setting->PickableSettingsSo()->HeightOffset();
        }
    });
    // Unless some vehicle has pick-up settings, a crane can't bring it anywhere, and collectables
    // on the claw's circle get no credit for the swing.
    if (pickable) {
        ctx.ForEach<CraneStateManager>([&](CraneStateManager& crane) {
            const engine::Transform* rayPoint = crane.RaycastPoint();
            if (!rayPoint) {
                return;
            }
            const glm::vec3 up(0.0f, 1.0f, 0.0f);
            const glm::vec3 pivot = crane.GetTransform().Position();
            // The heading is multiplied on the right, so it turns the vehicle about the ray
            // point's own up axis before the ray point's rotation applies. Swapping the two gives
            // another pose once the ray point is tilted.
            const glm::quat carried =
                rayPoint->Rotation() *
                glm::angleAxis(glm::radians(crane.ClawYRotation() + crane.PickedObjYRotation()), up);
            // Goes round the full circle whatever limits the arm has. At a reach of 10, one degree
            // moves the vehicle about 0.17, finer than the path sweep's step.
            for (int degree = 0; degree < 360; ++degree) {
                const glm::quat swing = glm::angleAxis(glm::radians(static_cast<float>(degree)), up);
                // The swing turns the claw's place about the crane and the vehicle's heading with
                // it; the height offset is added in world y and doesn't depend on the angle.
                touch(pivot + swing * (rayPoint->Position() - pivot) + glm::vec3(0.0f, hangBelowClaw, 0.0f),
                      swing * carried);
            }
        });
    }
    for (size_t j = 0; j < collectables.size(); ++j) {
        if (reached[j]) {
            continue;
        }
        const Collectable& c = *collectables[j];
        // Distances can't be negative, so -1 stands for no path seen yet and later picks the
        // message for a vehicle without paths.
        float nearest = -1.0f;
        std::string nearestPath;
        for (const VehiclePath& vp : paths) {
            // Measured from the collectable's position, not its trigger, and used only to tell the
            // author which path is closest. It has no part in deciding what is in reach.
            float d = glm::distance(vp.path->GetClosestPointOnPath(c.GetTransform().Position()),
                                    c.GetTransform().Position());
            if (nearest < 0 || d < nearest) {
                nearest = d;
                nearestPath = vp.path->Name();
            }
        }
        ctx.Report(ctx.Source().At(
            c.GetGameObject(),
            nearest < 0
                ? fmt::format("'{}': the vehicle is handed no path, so it never collects this", c.Name())
                : fmt::format("'{}': out of the vehicle's reach: its trigger meets the vehicle nowhere along "
                              "its paths or under a crane's claw (path '{}' passes {:.1f} from it)",
                              c.Name(), nearestPath, nearest)));
    }
}

} // namespace

// This check and the reach check share the collectables between them: one without a usable trigger
// is reported here and left out there, so loosening HasTriggerCollider changes what both report.
CLEARWAY_SCENE_CHECK("triggers", CheckTriggers);
CLEARWAY_SCENE_CHECK("road under the paths", CheckRoadUnderPaths);
CLEARWAY_SCENE_CHECK("collectables within reach", CheckCollectablesInReach);

} // namespace game
