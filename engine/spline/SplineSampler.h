#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class SplinePath;

/// One pose along a path (world space), e.g. a cross-section of a road ribbon.
struct SplineSample {
    float distance = 0.0f; ///< along the path, in world units
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0}; ///< forward along the path, up towards +Y
};

/// Fills `out` with `count` poses at evenly spaced distances from 0 to the path's length, both ends
/// included (a closed path's last sample repeats its first, so a ribbon's texture can close up).
/// `count` of 1 gives the start only; below 1, nothing. Reuses `out`'s storage.
void SampleSplineEvenly(const SplinePath& path, int count, std::vector<SplineSample>& out);
/// The same, returning a new list.
std::vector<SplineSample> SampleSplineEvenly(const SplinePath& path, int count);

} // namespace engine
