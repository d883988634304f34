/*
 * Builds a failure reason from a cause and an optional object, and registers the cause and path
 * for reflection; the live object reference is left out.
 */
#include "game/flow/LevelFailReason.h"

#include "engine/trace/ObjectPath.h"

namespace game {

LevelFailReason LevelFailReason::Of(LevelFailCause cause, const engine::GameObject* what) {
    LevelFailReason reason;
    reason.cause = cause;
    if (what) {
        reason.by = engine::ObjectPath(*what);
        reason.object.Reset(const_cast<engine::GameObject*>(what));
    }
    return reason;
}

void LevelFailReason::Reflect(engine::TypeBuilder<LevelFailReason>& t) {
    t.Field("cause", &LevelFailReason::cause);
    t.Field("by", &LevelFailReason::by);
}

CLEARWAY_REGISTER(LevelFailReason);

} // namespace game
