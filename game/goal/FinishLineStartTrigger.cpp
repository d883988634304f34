/*
 * Opens the establishment when a collider belonging to the vehicle enters, using the reference
 * that OnCreate resolved from the configured object. The matching Close call is made by
 * FinishLineEndTrigger.
 */
#include "game/goal/FinishLineStartTrigger.h"

#include "engine/physics/Collider.h"
#include "game/goal/IEstablishment.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

namespace {
IEstablishment* FindEstablishment(const engine::Ref<engine::GameObject>& object) {
    // An empty object reference gives null here, and OnTriggerEnter then does nothing.
    return object ? object->GetComponent<IEstablishment>() : nullptr;
}
} // namespace

void FinishLineStartTrigger::OnCreate() {
    _establishment.Reset(FindEstablishment(_establishmentObject));
}

void FinishLineStartTrigger::OnTriggerEnter(engine::Collider& other) {
    // The parent search lets a collider on a child object of the vehicle count.
    if (!other.GetGameObject().GetComponentInParent<PlayerPathFollower>()) {
        return;
    }
    if (IEstablishment* establishment = _establishment.Get()) {
        establishment->Open();
    }
}

void FinishLineStartTrigger::Reflect(engine::TypeBuilder<FinishLineStartTrigger>& t) {
    t.Field("_establishmentObject", &FinishLineStartTrigger::_establishmentObject).Required();
}

CLEARWAY_REGISTER(FinishLineStartTrigger);

} // namespace game
