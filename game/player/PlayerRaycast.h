#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

class PlayerPathFollower;

/// Checks, every frame on flat road, that there is road under the vehicle; fails the level once
/// when there is not.
class PlayerRaycast : public engine::Component {
public:
    engine::Ref<engine::Transform> _raycastPoint;
    float _rayDistance = 5.0f;
    engine::LayerMask _pathLayer;
    float _deathEffectDuration = 1.0f;

    void CheckPlacementValidity();
    bool IsPathInvalid() const { return _isPathInvalid; }
    /// The object whose collider the road check hit last (the road piece under the vehicle).
    engine::GameObject* LastRoad() const { return _lastRoad.Get(); }

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<PlayerRaycast>& t);

private:
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    bool _isPathInvalid = false;
    engine::Ref<engine::GameObject> _lastRoad;
};

} // namespace game
