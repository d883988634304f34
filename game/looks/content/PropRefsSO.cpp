/*
 * Checks the prop catalogue after loading and binds its list; an empty list passes.
 */
#include "game/looks/content/PropRefsSO.h"

#include <fmt/core.h>

namespace game::props {

bool PropRefsSO::OnLoaded(std::string& error) {
    for (size_t i = 0; i < propSOList.size(); ++i) {
        if (!propSOList[i]) {
            // Only the first empty entry is reported, by zero-based index: /propSOList/0 means the
            // first one.
            error = fmt::format("/propSOList/{}: an empty entry (name a PropSO asset)", i);
            return false;
        }
    }
    return true;
}

void PropRefsSO::Reflect(engine::TypeBuilder<PropRefsSO>& t) {
    t.Field("propSOList", &PropRefsSO::propSOList);
}

CLEARWAY_REGISTER(PropRefsSO);

} // namespace game::props
