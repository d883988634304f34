#pragma once

#include "engine/content/TypeRegistry.h"
#include "game/effects/GroundHitEffect.h"

namespace game {

/// The pool of landing bursts.
class GroundHitEffectPool : public tools::GenericObjectPool<GroundHitEffect> {
public:
    static void Reflect(engine::TypeBuilder<GroundHitEffectPool>& t) { ReflectPool(t); }
};

} // namespace game
