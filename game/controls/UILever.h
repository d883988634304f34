#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Camera;
}

namespace game {

struct OnLeverPushedEventArgs : engine::EventArgs {
    /// Knob position: 0 at the left end, 0.5 centred, 1 at the right end.
    float leverValue = 0.0f;
    static void Reflect(engine::TypeBuilder<OnLeverPushedEventArgs>& t);
};

/// The dashboard's lever: the knob slides along the lever's local x under the pointer.
class UILever : public engine::Component {
public:
    static inline engine::Event<UILever> OnLeverTouched{"OnLeverTouched"};
    static inline engine::Event<UILever, OnLeverPushedEventArgs> OnLeverPushed{"OnLeverPushed"};

    engine::Ref<engine::Camera> _uiCamera;
    engine::Ref<engine::Transform> _lever;
    float _leverMovementRange = 0.28f;

    void OnPointerPress() override;
    void OnPointerDrag() override;
    static void Reflect(engine::TypeBuilder<UILever>& t);
};

} // namespace game
