#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/goal/CollectableSO.h"

namespace game {

/// A pick-up on the road: pays its value to whatever keeps a score and vanishes with a grow-shrink.
class Collectable : public engine::Component {
public:
    engine::Ref<CollectableSO> _collectableSO;
    float _scaleFactor = 2.0f;
    float _scaleDuration = 0.5f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<Collectable>& t);
};

} // namespace game
