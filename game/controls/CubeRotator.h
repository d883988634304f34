#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace game {

/// Turns its object about world y while the rotating handle reports turns.
class CubeRotator : public engine::Component {
public:
    /// Degrees per second.
    float angle = 10.0f;

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CubeRotator>& t);

private:
    engine::Subscription _rotate;
};

} // namespace game
