#pragma once

#include "engine/render/MaterialPropertyBlock.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

/// The road part's colours as the drone's alignment indicators show them: every material slot but
/// the last takes its aligned colour or its own main colour, through the renderer's per-slot
/// property blocks, so other objects sharing the material keep theirs. The last slot (the centre
/// line) is never recoloured.
class DroneRoadColors {
public:
    /// Captures the main colour of each recoloured slot of `renderer`.
    void Capture(engine::MeshRenderer& renderer);
    /// Shows the aligned or the captured colours; a slot without an aligned colour keeps its own.
    void Apply(engine::MeshRenderer& renderer, const std::vector<glm::vec4>& aligned, bool isAligned);
    /// The colours captured for slots 0 … count − 2.
    const std::vector<glm::vec4>& Misaligned() const { return _misaligned; }

private:
    std::vector<glm::vec4> _misaligned;
    // Reused so that lighting up and going dark again allocates nothing once the slots exist.
    engine::MaterialPropertyBlock _block;
};

} // namespace game
