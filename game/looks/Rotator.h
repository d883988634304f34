#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace game {

/// Spins its object at a constant speed about its own axes: every tick it turns by
/// `_rotationAxis` × `_rotationSpeed` × frame time degrees (windmill sails, fans, signs).
class Rotator : public engine::Component {
public:
    glm::vec3 _rotationAxis{0.0f, 0.0f, 1.0f};
    float _rotationSpeed = 50.0f;

    void OnTick() override;
    static void Reflect(engine::TypeBuilder<Rotator>& t);
};

} // namespace game
