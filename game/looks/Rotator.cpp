/*
 * Turns the object a little each tick, scaled by frame time.
 */
#include "game/looks/Rotator.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace game {

void Rotator::OnTick() {
    // With the defaults, a 0.02 s frame gives 50 × 0.02 = 1 degree about local Z.
    GetTransform().Rotate(_rotationAxis * (_rotationSpeed * engine::Time::DeltaTime()), engine::Space::Self);
}

void Rotator::Reflect(engine::TypeBuilder<Rotator>& t) {
    t.Field("_rotationAxis", &Rotator::_rotationAxis);
    t.Field("_rotationSpeed", &Rotator::_rotationSpeed).Range(1, 100);
}

CLEARWAY_REGISTER(Rotator);

} // namespace game
