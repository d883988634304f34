#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Mesh;
class Transform;
} // namespace engine

namespace game {

class PlayerPathFollower;

/// A mark in the world where the player should bring the vehicle (the crane's drop-off zone, the
/// drone's road mark, a ramp's landing) or what the next control works (NextObstacleBeacon): a
/// pulsing ring on the ground, a light column and a floating chevron, drawn unlit so that it reads
/// in the dark. It stands at `_target` (its rotation turns `_offset`) and hides while the target is
/// inactive, and for good once the vehicle has driven over it. It has no collider: a beacon never
/// changes what happens in a level.
class TargetBeacon : public engine::Component {
public:
    /// What the beacon marks; the validator names a beacon whose target is missing.
    engine::Ref<engine::GameObject> _target;
    /// Where on the target, in the target's own axes.
    glm::vec3 _offset{0.0f};
    engine::Ref<engine::Transform> _ring;
    engine::Ref<engine::Transform> _column;
    engine::Ref<engine::Transform> _chevron;
    /// The vehicle driving within this distance (on the ground, not carried) has arrived.
    float _reachRadius = 2.5f;
    float _pulseSeconds = 1.2f;
    /// How far the ring grows at the top of a pulse (1.25: a quarter wider).
    float _pulseScale = 1.25f;
    float _chevronBob = 0.35f;

    /// The beacons of the running level, in creation order.
    static const std::vector<TargetBeacon*>& Live() { return s_live; }
    /// Where the beacon stands now.
    glm::vec3 Position() const;
    /// Drawn this frame: the target is active and the vehicle has not reached it yet.
    bool Shown() const { return _shown; }
    bool Reached() const { return _reached; }
    /// Moves the beacon to another target (NextObstacleBeacon); null hides it. Resets its arrival.
    void SetTarget(engine::GameObject* target, const glm::vec3& offset);

    /// The level's vehicle (the active one with a path follower), looked for again only when the
    /// one found before has gone or been switched off, at most twice a second.
    static PlayerPathFollower* Vehicle();
    /// True when the driving vehicle is on the ground within `radius` of `point`.
    static bool VehicleAt(const glm::vec3& point, float radius);

    /// The ring's mesh: a flat band facing up, one unit across its outer edge, shared by every ring.
    static std::shared_ptr<engine::Mesh> RingMesh();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<TargetBeacon>& t);

private:
    void Show(bool shown);

    bool _shown = true;
    bool _reached = false;
    float _phase = 0.0f;
    glm::vec3 _ringScale{1.0f};
    glm::vec3 _chevronRest{0.0f};
    static inline std::vector<TargetBeacon*> s_live;
};

} // namespace game
