// Every collectable lies where the vehicle's body passes: along its paths, on a drone's flight or
// on the circle a crane's claw swings. One out of reach is a star the player can never earn.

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
#include "game/machines/PickableSetting.h"
#include "game/machines/crane/CraneStateManager.h"
#include "game/machines/drone/DroneEnterTrigger.h"
#include "game/machines/drone/DronePathFollower.h"
#include "game/machines/drone/DroneStateManager.h"
#include "game/player/PlayerPathFollower.h"
#include "game/validation/CheckSupport.h"
#include "game/validation/VehiclePaths.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace game {

namespace {

using engine::SceneCheckContext;

/// Distance between two poses of the vehicle along a path for the collectables' sweep.
constexpr float SWEEP_STEP = 0.25f;

/// One solid shape of a vehicle as a box in the vehicle's own frame.
struct VehicleBox {
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 halfExtents;
    engine::LayerMask meets;
};

void CheckCollectablesInReach(SceneCheckContext& ctx) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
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
                half = glm::vec3(sphere->Radius() * std::max({scale.x, scale.y, scale.z}));
            } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c)) {
                center = capsule->Center();
                half = glm::vec3(std::max(capsule->Radius(), capsule->Height() * 0.5f)) * scale;
            } else {
                continue;
            }
            engine::LayerMask meets;
            for (int layer = 0; layer < engine::Layers::COUNT; ++layer) {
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
    std::vector<bool> reached(collectables.size(), false);
    std::vector<bool> hasBody(collectables.size(), false);
    for (size_t j = 0; j < collectables.size(); ++j) {
        hasBody[j] = collectables[j]->GetComponent<engine::Rigidbody>() != nullptr;
    }
    // A sphere round each collectable's triggers and one round the vehicle's shapes: a pose whose
    // sphere meets no unreached collectable's needs no physics query, and the sweep of a level is
    // mostly such poses.
    float vehicleReach = 0.0f;
    for (const VehicleBox& box : boxes) {
        vehicleReach = std::max(vehicleReach, glm::length(box.center) + glm::length(box.halfExtents));
    }
    engine::LayerMask collectableLayers;
    std::vector<glm::vec3> centers(collectables.size());
    std::vector<float> reach(collectables.size(), 0.0f);
    for (size_t j = 0; j < collectables.size(); ++j) {
        const engine::GameObject& object = collectables[j]->GetGameObject();
        centers[j] = object.GetTransform().Position();
        std::vector<engine::Collider*> triggers;
        if (hasBody[j]) {
            object.GetComponentsInChildren(triggers, true);
        } else {
            object.GetComponents(triggers);
        }
        for (const engine::Collider* c : triggers) {
            reach[j] = std::max(reach[j], ShapeReach(*c, centers[j]));
            if (c->IsTrigger()) {
                collectableLayers.value |= 1u << c->GetGameObject().Layer();
            }
        }
    }
    // Only the collectables' triggers matter: asking for their layers alone keeps a query from
    // testing the box against every road mesh it rests on.
    for (VehicleBox& box : boxes) {
        box.meets.value &= collectableLayers.value;
    }
    auto anyNear = [&](const glm::vec3& position) {
        for (size_t j = 0; j < collectables.size(); ++j) {
            const float within = vehicleReach + reach[j];
            if (!reached[j] && !(glm::dot(position - centers[j], position - centers[j]) > within * within)) {
                return true;
            }
        }
        return false;
    };
    engine::Collider* found[64];
    // Marks what the vehicle's shapes touch with the vehicle placed at `position`, turned by `rotation`.
    auto touch = [&](const glm::vec3& position, const glm::quat& rotation) {
        if (!anyNear(position)) {
            return;
        }
        for (const VehicleBox& box : boxes) {
            if (box.meets.value == 0) {
                continue;
            }
            int n = physics->OverlapBox(position + rotation * box.center, box.halfExtents,
                                        rotation * box.rotation, found, 64, box.meets,
                                        engine::QueryTriggers::Collide);
            for (int k = 0; k < n; ++k) {
                // The trigger on the collectable's object, or on a child moving with its body.
                const Collectable* own = found[k]->GetGameObject().GetComponent<Collectable>();
                const Collectable* above = found[k]->GetComponentInParent<Collectable>();
                for (size_t j = 0; j < collectables.size(); ++j) {
                    const bool child = hasBody[j] && above == collectables[j];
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
            vp.path->GetPoseAtDistance(vp.from + along, engine::PathEndMode::Stop, position, rotation);
            touch(position, rotation);
        });
    }
    // A drone carries the vehicle over its whole flight, standing on the deck where the enter trigger
    // stopped it (its front at the trigger's near face), so what lies on the flight is in reach too.
    float front = 0.0f;
    for (const VehicleBox& box : boxes) {
        glm::mat3 axes = glm::mat3_cast(box.rotation);
        front = std::max(front, box.center.z + glm::dot(glm::abs(glm::vec3(axes[0].z, axes[1].z, axes[2].z)),
                                                        box.halfExtents));
    }
    ctx.ForEach<DroneEnterTrigger>([&](DroneEnterTrigger& trigger) {
        DroneStateManager* drone = trigger._drone.Get();
        auto* follower = drone ? drone->GetComponent<DronePathFollower>() : nullptr;
        auto* stop = trigger.GetComponent<engine::BoxCollider>();
        engine::SplinePath* flight = follower ? follower->_path.Get() : nullptr;
        if (!flight || !stop || !drone->RoadPart()) {
            return;
        }
        const engine::Transform& deck = *drone->RoadPart();
        glm::vec3 nearFace = deck.InverseTransformPoint(
            stop->GetTransform().TransformPoint(stop->Center() - glm::vec3(0, 0, stop->Size().z * 0.5f)));
        glm::vec3 rest = deck.TransformPoint({0.0f, 0.0f, nearFace.z - front});
        glm::vec3 start = flight->GetClosestPointOnPath(drone->GetTransform().Position());
        ForEachSample(flight->Length(), SWEEP_STEP, [&](float along) {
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
    if (pickable) {
        ctx.ForEach<CraneStateManager>([&](CraneStateManager& crane) {
            const engine::Transform* rayPoint = crane.RaycastPoint();
            if (!rayPoint) {
                return;
            }
            const glm::vec3 up(0.0f, 1.0f, 0.0f);
            const glm::vec3 pivot = crane.GetTransform().Position();
            const glm::quat carried =
                rayPoint->Rotation() *
                glm::angleAxis(glm::radians(crane.ClawYRotation() + crane.PickedObjYRotation()), up);
            for (int degree = 0; degree < 360; ++degree) {
                const glm::quat swing = glm::angleAxis(glm::radians(static_cast<float>(degree)), up);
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
        float nearest = -1.0f;
        std::string nearestPath;
        for (const VehiclePath& vp : paths) {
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

CLEARWAY_SCENE_CHECK("collectables within reach", CheckCollectablesInReach);

} // namespace game
