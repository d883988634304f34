#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/event/Event.h"
#include "game/player/PlayerBaseState.h"

#include <glm/glm.hpp>

namespace game {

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
