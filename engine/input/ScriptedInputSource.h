#pragma once

#include "engine/input/InputSnapshot.h"
#include "engine/input/InputSource.h"

#include <deque>

namespace engine {

/// Input driven by code, for tests and tools: queued frames are played first, one per frame; after
/// that the current state (which callers change between frames) holds for every frame. Presses and
/// releases set in the state count for the next sample only.
class ScriptedInputSource : public InputSource {
public:
    /// The state sampled whenever no queued frame is waiting.
    InputSnapshot& State() { return _state; }
    /// Plays `snapshot` for one frame before anything queued later; it also becomes the state.
    void Queue(const InputSnapshot& snapshot) { _queue.push_back(snapshot); }
    size_t QueuedCount() const { return _queue.size(); }

    /// Convenience edits of the current state.
    void SetPointer(const glm::vec2& position) { _state.pointer = position; }
    void SetButton(int button, bool held);
    void SetKey(KeyCode key, bool held) { _state.SetKey(key, held); }
    /// A press and a release of `button` before the next sample, as a quick tap between two frames;
    /// the held state stays as it is.
    void Tap(int button);

    void Sample(InputSnapshot& snapshot) override;

private:
    InputSnapshot _state;
    std::deque<InputSnapshot> _queue;
};

} // namespace engine
