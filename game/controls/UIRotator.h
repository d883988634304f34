// The live 2D canvas form of the earlier rotating handle; only CubeRotator listens to it (the
// obstacles and machines take the steering wheels instead).
#pragma once

#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

/// An earlier rotating handle; reports the direction of the previous drag.
class UIRotator : public engine::Component {
public:
    CLEARWAY_NESTED_ENUM(RotationDirection, NoRotation, Leftward, Rightward);
    static inline engine::Event<void, RotationDirection> OnRotate{"OnRotate"};

    engine::Ref<engine::Transform> _handle;

    void OnClick();
    void OnDrag();
    static void Reflect(engine::TypeBuilder<UIRotator>& t);

private:
    glm::vec2 _mousePos{0.0f};
    float _angleOffset = 0.0f;
    glm::vec3 oldForward{0.0f};
};

} // namespace game
