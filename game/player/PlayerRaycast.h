#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace game {

class PlayerPathFollower;

/// Checks, every frame on flat road, that there is road under the vehicle; fails the level once
/// when there is not. The vehicle does not just stop at the edge: it tips over it nose first and
/// drops (an animation on a kinematic body, so the fail comes at the same moment whatever lies
/// below), with the crash sound.
class PlayerRaycast : public engine::Component {
public:
    engine::Ref<engine::Transform> _raycastPoint;
    float _rayDistance = 5.0f;
    engine::LayerMask _pathLayer;
    float _deathEffectDuration = 1.0f;
    /// How far the vehicle tips over the edge, and how long the tip takes.
    float _tipDegrees = 70.0f;
    float _tipSeconds = 0.5f;
    /// How long the fall is played (until the reload hides it).
    float _fallSeconds = 2.0f;

    void CheckPlacementValidity();
    /// The vehicle left the ground on a jump: if it lands on no road, the fail names the road
    /// nearest the landing rather than the one it took off from.
    void NoteJump() { _jumped = true; }
    bool IsPathInvalid() const { return _isPathInvalid; }
    /// Ends the fall over the edge and hands the body back to physics (a hazard that hits the
    /// falling vehicle throws it); does nothing unless it is falling.
    void StopFalling();
    bool IsFalling() const { return _falling; }
    /// The object whose collider the road check hit last (the road piece under the vehicle).
    engine::GameObject* LastRoad() const { return _lastRoad.Get(); }

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<PlayerRaycast>& t);

private:
    void TipOverTheEdge(float speed);
    engine::GameObject* RoadNear(const glm::vec3& point) const;

    engine::Ref<PlayerPathFollower> _playerPathFollower;
    bool _isPathInvalid = false;
    bool _falling = false;
    engine::Ref<engine::GameObject> _lastRoad;
    bool _jumped = false;
};

} // namespace game
