#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Animator;
}

namespace game {

/// Opens and closes the claw through its animator's "Direction" (−1 open, 1 close) and "Toggle".
class CraneClawAnimation : public engine::Component {
public:
    static const int Direction;
    static const int Toggle;

    engine::Ref<engine::Animator> _animator;

    void OpenClaw();
    void CloseClaw();

    static void Reflect(engine::TypeBuilder<CraneClawAnimation>& t);
};

} // namespace game
