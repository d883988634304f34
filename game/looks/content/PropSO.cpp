/*
 * Binds the prop's prefab reference and rejects an asset without one.
 */
#include "game/looks/content/PropSO.h"

namespace game::props {

bool PropSO::OnLoaded(std::string& error) {
    if (!propPrefab) {
        // The text opens with the field name so the faulty setting can be found.
        error = "/propPrefab: a prop names the prefab it places ({\"asset\": \"prefabs/...\"})";
        return false;
    }
    return true;
}

void PropSO::Reflect(engine::TypeBuilder<PropSO>& t) {
    t.Field("propPrefab", &PropSO::propPrefab);
}

CLEARWAY_REGISTER(PropSO);

} // namespace game::props
