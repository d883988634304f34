/*
 * Hands out code-driven input: a waiting queued frame first replaces the state, then the state is
 * copied out and its presses and releases are cleared.
 */
#include "engine/input/ScriptedInputSource.h"

namespace engine {

void ScriptedInputSource::SetButton(int button, bool held) {
    // Buttons are bits of a 32-bit mask, and a shift outside 0..31 is undefined.
    if (button < 0 || button >= 32) {
        return;
    }
    const uint32_t bit = 1u << button;
    _state.buttons = held ? (_state.buttons | bit) : (_state.buttons & ~bit);
}

void ScriptedInputSource::Tap(int button) {
    if (button < 0 || button >= 32) {
        return;
    }
    _state.buttonsPressed |= 1u << button;
    _state.buttonsReleased |= 1u << button;
}

void ScriptedInputSource::Sample(InputSnapshot& snapshot) {
    if (!_queue.empty()) {
        _state = std::move(_queue.front());
        _queue.pop_front();
    }
    snapshot = _state;
    _state.ClearPressesAndReleases();
}

} // namespace engine
