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
    /// Copied where the pick-up was collected (a sparkle and a rising "+value"; optional). A
    /// FloatingScore in the copy is given the value.
    engine::Ref<engine::GameObject> _pickUpEffectPrefab;

    /// Taken by a scorer (it is vanishing, then gone).
    bool Collected() const { return _collected; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<Collectable>& t);

private:
    // Set by the first scorer's entry: the trigger grows with the pick-up's scale while it
    // vanishes, and a vehicle leaving and catching it again (a jump arc through it) must not be
    // paid twice.
    bool _collected = false;
};

} // namespace game
