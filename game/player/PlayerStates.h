#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>

namespace game {

class PlayerStateManager;

/// Base of the vehicle's states; they hold no data of their own.
class PlayerBaseState {
public:
    virtual ~PlayerBaseState() = default;
    virtual void EnterState(PlayerStateManager& player) = 0;
    virtual void UpdateState(PlayerStateManager& player) = 0;
};

/// On the road: follows the path and checks for road underneath.
class PlayerGroundedState final : public PlayerBaseState {
public:
    void EnterState(PlayerStateManager& player) override;
    void UpdateState(PlayerStateManager& player) override;
};

/// Carried by a machine: the path is cleared and following is off.
class PlayerElevatedState final : public PlayerBaseState {
public:
    void EnterState(PlayerStateManager& player) override;
    void UpdateState(PlayerStateManager& player) override;
};

/// In the air over a ramp gap: follows the jump path, no road check.
class PlayerJumpState final : public PlayerBaseState {
public:
    void EnterState(PlayerStateManager& player) override;
    void UpdateState(PlayerStateManager& player) override;
};

struct OnLandEventArgs : engine::EventArgs {
    glm::vec3 playerPosition{0.0f};
    static void Reflect(engine::TypeBuilder<OnLandEventArgs>& t);
};

/// Touch-down after a jump: announces the landing and goes straight back to the road.
class PlayerLandState final : public PlayerBaseState {
public:
    static inline engine::Event<PlayerLandState, OnLandEventArgs> OnLand{"OnLand"};
    void EnterState(PlayerStateManager& player) override;
    void UpdateState(PlayerStateManager& player) override;
};

} // namespace game
