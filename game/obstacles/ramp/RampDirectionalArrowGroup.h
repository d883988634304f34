#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <vector>

namespace game {

/// The arrows beside a ramp: the group bobs up and down for the whole level, and the arrows point
/// up the raised ramp or turn over when it is lowered.
class RampDirectionalArrowGroup : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> _directionalArrowArray;
    /// The local y the group bobs to (and back from its authored height).
    float _targetYValue = 0.5f;
    /// Seconds of one bob.
    float _moveDuration = 0.5f;

    void FaceUpwards();
    void FaceDownwards();

    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RampDirectionalArrowGroup>& t);

private:
    void TurnArrows(float x);
};

} // namespace game
