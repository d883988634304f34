#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/event/Event.h"
#include "game/machines/crane/CraneBaseState.h"

#include <glm/glm.hpp>

namespace game {

struct OnCranePickedUpEventArgs : engine::EventArgs {
    glm::vec3 cranePosition{0.0f};
    static void Reflect(engine::TypeBuilder<OnCranePickedUpEventArgs>& t);
};

/// The timed pick-up: the claw comes down to the load, takes hold, and goes back up with it; the
/// crane is loaded `_approximatePickUpDuration` + CLOSING_DURATION after the press. Presses are
/// ignored meanwhile.
class CranePickUpState final : public CraneBaseState {
public:
    /// Raised when the claw takes hold (sender: this state object).
    static inline engine::Event<CranePickUpState, OnCranePickedUpEventArgs> OnCranePickedUp{
        "OnCranePickedUp"};
    /// How long the claw stays down, closing, before it rises.
    static constexpr float CLOSING_DURATION = 0.17f;

    void EnterState(CraneStateManager& crane) override;
    void UpdateState(CraneStateManager& crane) override;
    void OnButtonPress(CraneStateManager& crane) override;

private:
    void Grab(CraneStateManager& crane, float initialClawY, float initialBarScaleY, float half);
    void LiftDone(CraneStateManager& crane);
};

} // namespace game
