#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

/// Alternates the model's two siren lights, from its first frame on, whether or not it drives.
/// The colours go on the renderer's own material copies, so other vehicles sharing the material
/// do not flash with it.
class CarSiren : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> _renderer;
    /// Material slot of light 0 and of light 1.
    std::vector<int> lightMaterialIndexArray;
    std::vector<glm::vec4> _onBaseColorArray;
    std::vector<glm::vec4> _offBaseColorArray;
    std::vector<glm::vec4> _emissionColorArray;
    float _toggleDelay = 0.2f;

    int OnIndex() const { return _onIndex; }

    bool OnValidate(std::string& problem) const override;
    void OnFirstFrame() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<CarSiren>& t);

private:
    void StopEmitting(int slot, const glm::vec4& baseColor);
    void StartEmitting(int slot, const glm::vec4& baseColor, const glm::vec4& emissionColor);

    int _onIndex = 0;
    int _offIndex = 1;
    float _currentToggleDelay = 0.0f;
};

} // namespace game
