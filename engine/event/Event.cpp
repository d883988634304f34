/*
 * Holds the one observer shared by the whole process, which Raise reads before calling handlers;
 * it is null until someone assigns through the returned reference.
 */
#include "engine/event/Event.h"

namespace engine::detail {

EventObserver& CurrentEventObserver() {
    static EventObserver observer = nullptr;
    return observer;
}

} // namespace engine::detail
