#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>
#include <vector>

namespace game {

class PlayerPathFollower;

/// Spins the model's wheels at a constant rate while the vehicle follows its path.
class CarWheelRotator : public engine::Component {
public:
    glm::vec3 _rotationAxis{1.0f, 0.0f, 0.0f};
    /// Degrees per second.
    float _rotationSpeed = 1500.0f;
    std::vector<engine::Ref<engine::GameObject>> _wheels;

    bool CanRotate() const { return _canRotate; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnTick() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CarWheelRotator>& t);

private:
    engine::Ref<PlayerPathFollower> _playerPathFollower;
    bool _canRotate = false;
    engine::Subscription _startFollowing;
    engine::Subscription _stopFollowing;
};

} // namespace game
