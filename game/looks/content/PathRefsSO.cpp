/*
 * Checks the path catalogue after loading and binds its list; an empty list passes.
 */
#include "game/looks/content/PathRefsSO.h"

#include <fmt/core.h>

namespace game::paths {

bool PathRefsSO::OnLoaded(std::string& error) {
    for (size_t i = 0; i < pathSOList.size(); ++i) {
        if (!pathSOList[i]) {
            // Stops at the first empty entry and gives its zero-based index, such as /pathSOList/2
            // for the third.
            error = fmt::format("/pathSOList/{}: an empty entry (name a PathSO asset)", i);
            return false;
        }
    }
    return true;
}

void PathRefsSO::Reflect(engine::TypeBuilder<PathRefsSO>& t) {
    t.Field("pathSOList", &PathRefsSO::pathSOList);
}

CLEARWAY_REGISTER(PathRefsSO);

} // namespace game::paths
