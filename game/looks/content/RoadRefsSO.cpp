/*
 * Checks the road catalogue after loading and binds its list; an empty list passes.
 */
#include "game/looks/content/RoadRefsSO.h"

#include <fmt/core.h>

namespace game::roads {

bool RoadRefsSO::OnLoaded(std::string& error) {
    for (size_t i = 0; i < roadSOList.size(); ++i) {
        if (!roadSOList[i]) {
            // The check ends at the first empty entry, so with entries 1 and 3 empty only
            // /roadSOList/1 is reported.
            error = fmt::format("/roadSOList/{}: an empty entry (name a RoadSO asset)", i);
            return false;
        }
    }
    return true;
}

void RoadRefsSO::Reflect(engine::TypeBuilder<RoadRefsSO>& t) {
    t.Field("roadSOList", &RoadRefsSO::roadSOList);
}

CLEARWAY_REGISTER(RoadRefsSO);

} // namespace game::roads
