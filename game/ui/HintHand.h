#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

/// Slides a hand picture back and forth along its local x.
class HintHand : public engine::Component {
public:
    float _targetPositionOnX = 0.0f;
    float _moveDuration = 1.0f;
    /// The x the slide starts from (and comes back to): the hand covers everything between it and
    /// `_targetPositionOnX`.
    float StartX() const { return _startX; }
    void OnCreate() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<HintHand>& t);

private:
    float _startX = 0.0f;
};

} // namespace game
