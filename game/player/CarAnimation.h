#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Animator;
}

namespace game {

/// Closes the vehicle's door when the level starts.
class CarAnimation : public engine::Component {
public:
    /// Raised by any vehicle as its door starts closing (the door sound plays at the sender).
    static inline engine::Event<CarAnimation> OnDoorClosed{"OnDoorClosed"};

    engine::Ref<engine::Animator> _animator;

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CarAnimation>& t);

private:
    engine::Subscription _levelStart;
};

} // namespace game
