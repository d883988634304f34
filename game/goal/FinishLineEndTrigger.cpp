/*
 * Turns the vehicle's arrival into the end of the level. The establishment is looked up once on
 * creation, and OnTriggerEnter then works through its steps in a fixed order. A missing
 * establishment, confetti prefab or score keeper affects its own step alone, so the level can
 * still complete without them.
 */
#include "game/goal/FinishLineEndTrigger.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/flow/GameManager.h"
#include "game/goal/EstablishmentSO.h"
#include "game/goal/IEstablishment.h"
#include "game/goal/IHasScore.h"
#include "game/player/PlayerPathFollower.h"

namespace game {

namespace {
IEstablishment* FindEstablishment(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<IEstablishment>() : nullptr;
}
} // namespace

void FinishLineEndTrigger::OnCreate() {
    _establishment.Reset(FindEstablishment(_establishmentObject));
}

void FinishLineEndTrigger::OnTriggerEnter(engine::Collider& other) {
    auto* follower = other.GetGameObject().GetComponentInParent<PlayerPathFollower>();
    // Colliders with no path follower on their object or its parents are ignored, so other objects
    // cannot end the level.
    if (!follower) {
        return;
    }
    follower->DisableFollowing();
    IEstablishment* establishment = _establishment.Get();
    if (establishment) {
        establishment->Close();
    }
    if (engine::GameObject* confetti = _confettiPrefab.Get()) {
        for (auto& point : _confettiSpawnPointArray) {
            if (point) {
                engine::Instantiate(*confetti, point->Position(), point->Rotation());
            }
        }
    }
    if (auto* score = other.GetGameObject().GetComponentInParent<IHasScore>()) {
        // With no establishment, or one without data, the fee is 0 and AddScore still runs.
        EstablishmentSO* data = establishment ? establishment->GetEstablishmentSO() : nullptr;
        score->AddScore(data ? data->fee : 0);
    }
    // This comes after the payment, so the total already includes the fee when the level
    // completes.
    if (GameManager* gm = GameManager::Instance(); tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
        gm->LevelComplete();
    }
}

void FinishLineEndTrigger::Reflect(engine::TypeBuilder<FinishLineEndTrigger>& t) {
    t.Field("_establishmentObject", &FinishLineEndTrigger::_establishmentObject).Required();
    t.Field("_confettiPrefab", &FinishLineEndTrigger::_confettiPrefab).Required();
    t.Field("_confettiSpawnPointArray", &FinishLineEndTrigger::_confettiSpawnPointArray);
}

CLEARWAY_REGISTER(FinishLineEndTrigger);

} // namespace game
