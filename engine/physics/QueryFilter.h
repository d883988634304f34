#pragma once

#include "engine/core/Layers.h"

namespace engine {

class Collider;
class Rigidbody;

/// Whether a query reports trigger colliders.
enum class QueryTriggers {
    UseGlobal = 0, ///< follow PhysicsWorld::QueriesHitTriggers()
    Ignore = 1,
    Collide = 2,
};

/// What a query may hit: the layers, triggers or not, and one body or collider left out (a car's
/// ray that must not see the car itself).
struct QueryFilter {
    /// Every layer but "Ignore Raycast" by default.
    LayerMask layers{~(1u << Layers::IGNORE_RAYCAST)};
    QueryTriggers triggers = QueryTriggers::UseGlobal;
    /// Every collider that moves with this body is skipped.
    const Rigidbody* ignoreBody = nullptr;
    /// This collider is skipped.
    const Collider* ignoreCollider = nullptr;
};

} // namespace engine
