/*
 * Runs the authored calls of one list for each pointer-down, pointer-up and drag event, with the
 * component itself passed as context. It keeps no state between events.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

CLEARWAY_REGISTER(EventTrigger);

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& t) {
    t.Field("_onPointerDown", &EventTrigger::_onPointerDown);
    t.Field("_onPointerUp", &EventTrigger::_onPointerUp);
    t.Field("_onDrag", &EventTrigger::_onDrag);
}

// Checking stops at the first list with a problem, so `problem` describes that list alone and
// later ones stay unchecked. On success it is left empty.
bool EventTrigger::OnValidate(std::string& problem) const {
    for (auto [calls, name] : {std::pair{&_onPointerDown, "_onPointerDown"},
                               std::pair{&_onPointerUp, "_onPointerUp"}, std::pair{&_onDrag, "_onDrag"}}) {
        problem = CheckPersistentCalls(*calls, name);
        if (!problem.empty()) {
            return false;
        }
    }
    return true;
}

void EventTrigger::OnPointerDown(const PointerEventData&) {
    InvokePersistentCalls(_onPointerDown, *this, "_onPointerDown");
}
void EventTrigger::OnPointerUp(const PointerEventData&) {
    InvokePersistentCalls(_onPointerUp, *this, "_onPointerUp");
}
void EventTrigger::OnDrag(const PointerEventData&) {
    InvokePersistentCalls(_onDrag, *this, "_onDrag");
}

} // namespace engine
