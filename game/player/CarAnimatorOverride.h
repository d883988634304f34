#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class AnimationClip;
class Animator;
} // namespace engine

namespace game {

/// Gives one model its own door-closing clip on the door controller all vehicles share: the
/// controller's clip named "Close" plays `_doorClosingClip` on this model.
class CarAnimatorOverride : public engine::Component {
public:
    engine::Ref<engine::AnimationClip> _doorClosingClip;

    void OnCreate() override;
    void OnFirstFrame() override;
    static void Reflect(engine::TypeBuilder<CarAnimatorOverride>& t);

private:
    engine::Ref<engine::Animator> _animator;
};

} // namespace game
