#pragma once

// Pieces the level checks share: sampling a path at even steps, naming layers, and whether a trigger
// component can hear the vehicle at all.

#include "engine/content/SceneChecks.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
class Collider;
}

namespace game {

/// At most this many samples along one path: content bounds its points, so only a path far past
/// any level's size gets sampled more coarsely than asked.
constexpr float MAX_PATH_SAMPLES = 1.0e6f;

/// Calls `at` with distances evenly spaced from 0 to `span`, both ends included, at most `step` apart
/// (a path too long for that is sampled MAX_PATH_SAMPLES times; one of no finite length, at its ends).
template <class F> void ForEachSample(float span, float step, F&& at) {
    if (!std::isfinite(span) || span < 0.0f) {
        at(0.0f);
        return;
    }
    const float wanted = std::ceil(span / step);
    const int steps = wanted >= MAX_PATH_SAMPLES ? static_cast<int>(MAX_PATH_SAMPLES)
                                                 : std::max(1, static_cast<int>(wanted));
    for (int i = 0; i <= steps; ++i) {
        at(span * static_cast<float>(i) / static_cast<float>(steps));
    }
}

/// The layers of a mask by name, joined with ", " ("(none)" for an empty mask).
std::string LayerNames(engine::LayerMask mask);

/// True when the component belongs to the scene being checked (not to a prefab asset).
bool InScene(const engine::Component& c, const engine::SceneCheckContext& ctx);

/// A trigger component hears a vehicle only through a trigger collider on its own object, or on a
/// child that moves with a Rigidbody on its object.
bool HasTriggerCollider(const engine::GameObject& object);

/// How far from `from` a collider's shape can reach, in world units; infinite for shapes without a
/// simple bound (mesh colliders), so that whoever skips work by it never skips them.
float ShapeReach(const engine::Collider& c, const glm::vec3& from);

} // namespace game
