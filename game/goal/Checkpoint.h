#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

/// A trigger gate of a test-drive scene: raises the class-wide OnCheckpointPassed (the trace names
/// the gate) each time a collider of the `_passers` layers enters it, and counts the passes.
class Checkpoint : public engine::Component {
public:
    static inline engine::Event<Checkpoint> OnCheckpointPassed{"OnCheckpointPassed"};

    engine::LayerMask _passers;

    int Passes() const { return _passes; }

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<Checkpoint>& t);

private:
    int _passes = 0;
};

} // namespace game
