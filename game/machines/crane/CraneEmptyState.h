#pragma once

#include "engine/core/Ref.h"
#include "game/machines/crane/CraneBaseState.h"

#include <glm/glm.hpp>

namespace engine {
class Collider;
}

namespace game {

/// Nothing held: the claw's ray looks for a pickable under it, and a press picks it.
class CraneEmptyState final : public CraneBaseState {
public:
    void EnterState(CraneStateManager& crane) override;
    void UpdateState(CraneStateManager& crane) override;
    /// Picks what the last ray found when it can be picked; otherwise does nothing.
    void OnButtonPress(CraneStateManager& crane) override;

    bool CanPickUp() const { return _canPickUp; }

private:
    // The last ray's hit; the collider is held by handle, since it may be gone by the next press.
    engine::Ref<engine::Collider> _hitCollider;
    glm::vec3 _hitPoint{0.0f};
    bool _canPickUp = false;
};

} // namespace game
