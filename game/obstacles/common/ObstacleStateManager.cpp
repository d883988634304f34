/*
 * Builds the error logged when an initial-state value falls outside a manager's list of states;
 * entering the first state is left to the caller.
 */
#include "game/obstacles/common/ObstacleStateManager.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <fmt/core.h>

namespace game {

namespace detail {
void ReportUnknownInitialState(const engine::Component& manager, int64_t value, size_t stateCount) {
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().FindFor(manager);
    // A value of 5 with 2 states reads "_initialState 5 names none of its 2 states".
    engine::Log::Error(
        fmt::format("{} on '{}': _initialState {} names none of its {} states; entering the first",
                    type ? type->name : "state manager", manager.GetGameObject().Name(), value, stateCount));
}
} // namespace detail

} // namespace game
