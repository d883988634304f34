#pragma once

#include "engine/content/TypeRegistry.h"
#include "game/effects/PooledEffect.h"

namespace game {

/// The burst where the vehicle lands.
class GroundHitEffect : public PooledEffect<GroundHitEffect> {
public:
    static void Reflect(engine::TypeBuilder<GroundHitEffect>& t) {}
};

} // namespace game
