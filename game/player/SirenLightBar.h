#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace game {

/// Builds a roof light bar of two lamps side by side into the MeshFilter on its object: the left
/// lamp is material slot 0 and the right lamp slot 1, so a CarSiren can flash them in turn.
class SirenLightBar : public engine::Component {
public:
    /// Size of one lamp (x × y × z).
    glm::vec3 _lampSize{0.35f, 0.18f, 0.25f};
    /// Space between the two lamps.
    float _gap = 0.05f;

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<SirenLightBar>& t);
};

} // namespace game
