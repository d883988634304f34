#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace tools {

class Vector3Extensions {
public:
    /// The vector with each given component replaced.
    static glm::vec3 With(const glm::vec3& original, std::optional<float> x = std::nullopt,
                          std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt) {
        return {x.value_or(original.x), y.value_or(original.y), z.value_or(original.z)};
    }
    /// The vector on the ground plane: y set to 0.
    static glm::vec3 Flat(const glm::vec3& original) { return {original.x, 0.0f, original.z}; }
};

} // namespace tools
