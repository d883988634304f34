#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

/// The dashboard's 3D push button: its cap sinks while pressed and rises on release.
class UIPushButton : public engine::Component {
public:
    static inline engine::Event<UIPushButton> OnPushButtonPressed{"OnPushButtonPressed"};

    engine::Ref<engine::Transform> _pushButton;
    float _pressedScale = 0.5f;
    /// The cap's face (x and y) shrinks to this while pressed, so that a camera looking straight at
    /// the dashboard sees the press as well (1: only the depth sinks).
    float _pressedFaceScale = 1.0f;
    float _scaleDuration = 0.1f;

    void OnCreate() override;
    void OnPointerPress() override;
    void OnPointerRelease() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<UIPushButton>& t);

private:
    glm::vec3 _initialScale{1.0f};
};

} // namespace game
