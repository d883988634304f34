/*
 * Checks that a loaded situation list has no gaps and reports the first one by its place. An empty
 * list passes.
 */
#include "game/looks/content/SituationRefsSO.h"

#include <fmt/core.h>

namespace game::situations {

bool SituationRefsSO::OnLoaded(std::string& error) {
    for (size_t i = 0; i < situationSOList.size(); ++i) {
        if (!situationSOList[i]) {
            // Indices count from 0: a gap in the second entry is reported as /situationSOList/1.
            error = fmt::format("/situationSOList/{}: an empty entry (name a SituationSO asset)", i);
            return false;
        }
    }
    return true;
}

void SituationRefsSO::Reflect(engine::TypeBuilder<SituationRefsSO>& t) {
    t.Field("situationSOList", &SituationRefsSO::situationSOList);
}

CLEARWAY_REGISTER(SituationRefsSO);

} // namespace game::situations
