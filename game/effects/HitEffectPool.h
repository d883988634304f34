#pragma once

#include "engine/content/TypeRegistry.h"
#include "game/effects/HitEffect.h"

namespace game {

/// The pool of hit bursts.
class HitEffectPool : public tools::GenericObjectPool<HitEffect> {
public:
    static void Reflect(engine::TypeBuilder<HitEffectPool>& t) { ReflectPool(t); }
};

} // namespace game
