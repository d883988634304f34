#pragma once

#include "engine/input/ReplayFormat.h"

#include <string>
#include <vector>

namespace levels {

/// One control action of a recorded solution: a press or a drag, the frames from the first one
/// with the pointer held to the last (a tap inside one frame is one frame).
struct Action {
    size_t first = 0;   ///< replay frame index of the first held frame
    size_t last = 0;    ///< and of the last
    bool drag = false;  ///< the pointer moved while it was held (a lever pull, a wheel turn)
    glm::vec2 at{0.0f}; ///< where it went down

    size_t Length() const { return last - first + 1; }
    /// "press at (170, 288)", "drag from (910, 378) to (1000, 288)".
    std::string Describe(const engine::ReplayData& replay) const;
};

/// A solution split into what came before the level was under way (the vehicle menu, the start
/// tap) and the actions that play it.
struct SolutionActions {
    size_t playable = 0; ///< the first frame after the start tap: the earliest an action can come
    std::vector<Action> actions;
};

/// Finds the actions of a recorded solution: the held blocks that start after the frame the level
/// started at (`startFrame`, a replay frame index) and before the one it was completed at
/// (`completeFrame`). The tap on the complete panel, after it, is not an action of the level.
SolutionActions FindActions(const engine::ReplayData& replay, size_t startFrame, size_t completeFrame);

/// Where one action goes in a variant: its new first frame.
struct Placement {
    size_t action = 0;
    size_t first = 0;
    /// Played backwards: a drag from where it ended to where it began (a lever pushed back, a wheel
    /// turned the other way).
    bool reversed = false;
};

/// The fewest idle frames kept between two actions, so that two presses never merge into one, even
/// once the variant is replayed at half the frame rate.
constexpr size_t MIN_GAP_FRAMES = 3;

/// A replay that plays the recorded prelude (up to `actions.playable`), then the listed actions at
/// their new places, in time order (an action placed on or just after an earlier one is pushed back
/// until `MIN_GAP_FRAMES` idle frames lie between them), and idles until `totalFrames`. Each action
/// keeps its own pointer positions; between actions the pointer rests where the last one left it.
/// `placed`, when given, receives the placements as made: in time order, each at the first frame it
/// was put at.
engine::ReplayData ComposeVariant(const engine::ReplayData& base, const SolutionActions& actions,
                                  std::vector<Placement> placements, size_t totalFrames,
                                  std::vector<Placement>* placed = nullptr);

/// The same input replayed at `fps` frames a second of a fixed step (`fps` divides 60): each new
/// frame takes the state of the last frame it stands for, except that a hold ending inside it lasts
/// to its end (where it was last held), and a tap made wholly inside it is a tap inside one frame.
engine::ReplayData AtFrameRate(const engine::ReplayData& at60, int fps);

} // namespace levels
