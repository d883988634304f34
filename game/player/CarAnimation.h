#pragma once

#include "engine/animation/Animator.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

/// Closes the vehicle's door when the level starts and announces it (the door sound plays at the
/// door).
class CarAnimation : public engine::Component {
public:
    static inline engine::Event<CarAnimation> OnDoorClosed{"OnDoorClosed"};
    /// The trigger parameter of the door's animation controller.
    static constexpr const char* CLOSE = "Close";

    /// The door's animation state machine.
    engine::Ref<engine::Animator> _animator;

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CarAnimation>& t);

private:
    engine::Subscription _levelStart;
};

} // namespace game
