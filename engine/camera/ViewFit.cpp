#include "engine/camera/ViewFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// One screen axis of the fit. A point at (s, d) in the camera's (axis, forward) plane is inside
// the view when lo*(d - z) <= s - c <= hi*(d - z) for the camera at (c, z). Both bounds are tight
// at the nearest camera: c - hi*z = max(s - hi*d) and c - lo*z = min(s - lo*d).
struct AxisFit {
    float lo = 0.0f;
    float hi = 0.0f;
    float maxHi = -std::numeric_limits<float>::infinity();
    float minLo = std::numeric_limits<float>::infinity();

    void Add(float s, float d) {
        maxHi = std::max(maxHi, s - hi * d);
        minLo = std::min(minLo, s - lo * d);
    }
    float NearestDepth() const { return (minLo - maxHi) / (hi - lo); }
    // Any depth at or behind the nearest one fits; the centre of the room left at `z`.
    float Centre(float z) const { return 0.5f * ((maxHi + hi * z) + (minLo + lo * z)); }
};

} // namespace

bool FitPointsInView(const glm::vec3* points, size_t count, const glm::quat& rotation,
                     const ViewFitSettings& settings, glm::vec3& position) {
    const glm::vec4& rect = settings.freeRect;
    const float fov = settings.verticalFieldOfView;
    if (count == 0 || !(fov > 0.0f && fov < 180.0f) || !(settings.aspect > 0.0f) || !(rect.z > 0.0f) ||
        !(rect.w > 0.0f) || !(settings.margin >= 0.0f && settings.margin < 0.5f)) {
        return false;
    }
    const float tanV = std::tan(glm::radians(fov) * 0.5f);
    const float tanH = tanV * settings.aspect;
    // The free rectangle in normalised device coordinates (-1..1), shrunk by the margin.
    auto ndc = [&](float start, float size, float tanHalf, AxisFit& axis) {
        float lo = 2.0f * start - 1.0f;
        float hi = 2.0f * (start + size) - 1.0f;
        float inset = (hi - lo) * settings.margin;
        axis.lo = (lo + inset) * tanHalf;
        axis.hi = (hi - inset) * tanHalf;
    };
    AxisFit horizontal;
    AxisFit vertical;
    ndc(rect.x, rect.z, tanH, horizontal);
    ndc(rect.y, rect.w, tanV, vertical);
    if (!(horizontal.hi > horizontal.lo) || !(vertical.hi > vertical.lo)) {
        return false;
    }
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    float nearest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < count; ++i) {
        float d = glm::dot(points[i], forward);
        nearest = std::min(nearest, d);
        horizontal.Add(glm::dot(points[i], right), d);
        vertical.Add(glm::dot(points[i], up), d);
    }
    const float z = std::min(
        {horizontal.NearestDepth(), vertical.NearestDepth(), nearest - std::max(settings.nearDepth, 0.0f)});
    const glm::vec3 result = right * horizontal.Centre(z) + up * vertical.Centre(z) + forward * z;
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z)) {
        return false;
    }
    position = result;
    return true;
}

} // namespace engine
