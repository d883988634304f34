/*
 * Binds the road's prefab reference and rejects an asset without one.
 */
#include "game/looks/content/RoadSO.h"

namespace game::roads {

bool RoadSO::OnLoaded(std::string& error) {
    if (!roadPrefab) {
        // The error is written only on failure; a successful load leaves it untouched.
        error = "/roadPrefab: a road names the prefab it places ({\"asset\": \"prefabs/...\"})";
        return false;
    }
    return true;
}

void RoadSO::Reflect(engine::TypeBuilder<RoadSO>& t) {
    t.Field("roadPrefab", &RoadSO::roadPrefab);
}

CLEARWAY_REGISTER(RoadSO);

} // namespace game::roads
