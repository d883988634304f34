#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "foundation/pool/GenericObjectPool.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// A pooled burst: plays when activated (its particle system plays on activation) and puts itself
/// back into its pool once the particle system's duration has passed.
template <class Self> class PooledEffect : public engine::Component {
public:
    void OnCreate() override { _particleSystem = this->template GetComponent<engine::ParticleSystem>(); }
    void OnEnable() override { StartRoutine(ReturnWhenDone()); }

protected:
    engine::Routine ReturnWhenDone();
    engine::Ref<engine::ParticleSystem> _particleSystem;
};

class HitEffect : public PooledEffect<HitEffect> {
public:
    static void Reflect(engine::TypeBuilder<HitEffect>& t) {}
};

class GroundHitEffect : public PooledEffect<GroundHitEffect> {
public:
    static void Reflect(engine::TypeBuilder<GroundHitEffect>& t) {}
};

class HitEffectPool : public tools::GenericObjectPool<HitEffect> {
public:
    static void Reflect(engine::TypeBuilder<HitEffectPool>& t) { ReflectPool(t); }
};

class GroundHitEffectPool : public tools::GenericObjectPool<GroundHitEffect> {
public:
    static void Reflect(engine::TypeBuilder<GroundHitEffectPool>& t) { ReflectPool(t); }
};

} // namespace game

#include "engine/particles/ParticleSystem.h"

namespace game {
template <class Self> engine::Routine PooledEffect<Self>::ReturnWhenDone() {
    float duration = _particleSystem ? _particleSystem->Duration() : 0.0f;
    co_await engine::Wait{duration};
    if (auto* pool = tools::GenericObjectPool<Self>::Instance()) {
        pool->ReturnToPool(static_cast<Self*>(this));
    }
}
} // namespace game
