/*
 * Filters trigger entries by the layer of the entering object, then counts and announces each
 * match. The count rises before the event, so handlers read the updated total.
 */
#include "game/goal/Checkpoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void Checkpoint::OnTriggerEnter(engine::Collider& other) {
    if (!_passers.Contains(other.GetGameObject().Layer())) {
        return;
    }
    ++_passes;
    OnCheckpointPassed.Raise(this);
}

void Checkpoint::Reflect(engine::TypeBuilder<Checkpoint>& t) {
    t.Field("_passers", &Checkpoint::_passers);
}

CLEARWAY_REGISTER(Checkpoint);

} // namespace game
