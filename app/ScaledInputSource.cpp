#include "ScaledInputSource.h"

#include "engine/input/InputSnapshot.h"

namespace app {

void ScaledInputSource::Sample(engine::InputSnapshot& snapshot) {
    if (_scale == glm::vec2(1.0f)) {
        _inner->Sample(snapshot);
        return;
    }
    // A source may keep what it does not overwrite (a replay past its end keeps the pointer): it
    // is handed back its own pixels, so nothing is scaled twice.
    snapshot.pointer /= _scale;
    for (engine::TouchPoint& touch : snapshot.touches) {
        touch.position /= _scale;
    }
    _inner->Sample(snapshot);
    snapshot.pointer *= _scale;
    for (engine::TouchPoint& touch : snapshot.touches) {
        touch.position *= _scale;
    }
}

} // namespace app
