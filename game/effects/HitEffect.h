#pragma once

#include "engine/content/TypeRegistry.h"
#include "game/effects/PooledEffect.h"

namespace game {

/// The burst where a hazard hits the vehicle.
class HitEffect : public PooledEffect<HitEffect> {
public:
    static void Reflect(engine::TypeBuilder<HitEffect>& t) {}
};

} // namespace game
