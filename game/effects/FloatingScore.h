#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class WorldText;
}

namespace game {

/// A "+value" that rises from where something was collected, turned to the main camera, fading out
/// over `_duration` seconds; its object is then destroyed.
class FloatingScore : public engine::Component {
public:
    engine::Ref<engine::WorldText> _text;
    float _rise = 1.5f;
    float _duration = 0.9f;

    /// Writes "+value" and starts the rise.
    void Show(int value);
    float Age() const { return _age; }

    void OnTick() override;
    static void Reflect(engine::TypeBuilder<FloatingScore>& t);

private:
    void FaceCamera();

    float _age = 0.0f;
    glm::vec3 _start{0.0f};
    bool _shown = false;
};

} // namespace game
