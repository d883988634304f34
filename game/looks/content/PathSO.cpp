/*
 * Binds the path's prefab reference and rejects an asset without one.
 */
#include "game/looks/content/PathSO.h"

namespace game::paths {

bool PathSO::OnLoaded(std::string& error) {
    if (!pathPrefab) {
        // The message starts with the field's path, as the catalogue errors do.
        error = "/pathPrefab: a path names the prefab it places ({\"asset\": \"prefabs/...\"})";
        return false;
    }
    return true;
}

void PathSO::Reflect(engine::TypeBuilder<PathSO>& t) {
    t.Field("pathPrefab", &PathSO::pathPrefab);
}

CLEARWAY_REGISTER(PathSO);

} // namespace game::paths
