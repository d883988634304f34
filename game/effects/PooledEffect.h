#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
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
