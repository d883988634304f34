#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// On a dashboard (3D or flat): on its first frame, darkens the controls the level does not use
/// (UIManager's `_usedControls`) to `_dimFactor` of their colour, so that the player's eye goes to
/// the ones that matter. The dimmed controls still work.
class ControlDimmer : public engine::Component {
public:
    float _dimFactor = 0.35f;

    void OnFirstFrame() override;
    static void Reflect(engine::TypeBuilder<ControlDimmer>& t);
};

} // namespace game
