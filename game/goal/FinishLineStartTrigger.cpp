#include "game/goal/FinishLineStartTrigger.h"

#include "engine/physics/Collider.h"
#include "game/effects/CMCameraController.h"
#include "game/effects/CMManager.h"
#include "game/goal/IEstablishment.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

namespace {
IEstablishment* FindEstablishment(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<IEstablishment>() : nullptr;
}
} // namespace

void FinishLineStartTrigger::OnCreate() {
    _establishment.Reset(FindEstablishment(_establishmentObject));
}

void FinishLineStartTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetGameObject().GetComponentInParent<PlayerPathFollower>()) {
        return;
    }
    if (IEstablishment* establishment = _establishment.Get()) {
        establishment->Open();
    }
    // The chase camera stops here, in front of the doors, and watches the vehicle drive in rather
    // than following it through the walls.
    if (CMManager* cm = CMManager::Instance()) {
        if (CMCameraController* cam = cm->PlayerCam()) {
            cam->RemoveTarget();
        }
    }
}

void FinishLineStartTrigger::Reflect(engine::TypeBuilder<FinishLineStartTrigger>& t) {
    t.Field("_establishmentObject", &FinishLineStartTrigger::_establishmentObject).Required();
}

CLEARWAY_REGISTER(FinishLineStartTrigger);

} // namespace game
