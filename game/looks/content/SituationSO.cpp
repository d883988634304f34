/*
 * Refuses a situation asset that names no prefab, and registers the type with its one field under
 * the key that the error text points at.
 */
#include "game/looks/content/SituationSO.h"

namespace game::situations {

bool SituationSO::OnLoaded(std::string& error) {
    if (!situationPrefab) {
        error = "/situationPrefab: a situation names the prefab it places ({\"asset\": \"prefabs/...\"})";
        return false;
    }
    return true;
}

void SituationSO::Reflect(engine::TypeBuilder<SituationSO>& t) {
    t.Field("situationPrefab", &SituationSO::situationPrefab);
}

CLEARWAY_REGISTER(SituationSO);

} // namespace game::situations
