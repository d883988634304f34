#include "ReplayActions.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>

namespace levels {

namespace {

bool Held(const engine::InputSnapshot& s) {
    return s.buttons != 0 || s.buttonsPressed != 0 || !s.touches.empty();
}

engine::InputSnapshot Idle(glm::vec2 pointer) {
    engine::InputSnapshot s;
    s.pointer = pointer;
    return s;
}

} // namespace

std::string Action::Describe(const engine::ReplayData& replay) const {
    glm::vec2 end = replay.frames[last].pointer;
    if (drag) {
        return fmt::format("drag from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", at.x, at.y, end.x, end.y);
    }
    return fmt::format("press at ({:.0f}, {:.0f})", at.x, at.y);
}

SolutionActions FindActions(const engine::ReplayData& replay, size_t startFrame, size_t completeFrame) {
    SolutionActions out;
    const auto& frames = replay.frames;
    out.playable = std::min(startFrame + 1, frames.size());
    // The start tap may still be held on the frame the level starts (a press starts it, not a
    // release): the level's actions begin once it is up.
    while (out.playable < frames.size() && Held(frames[out.playable])) {
        ++out.playable;
    }
    for (size_t i = out.playable; i < frames.size() && i < completeFrame;) {
        if (!Held(frames[i])) {
            ++i;
            continue;
        }
        Action a;
        a.first = i;
        a.at = frames[i].pointer;
        while (i + 1 < frames.size() && Held(frames[i + 1])) {
            ++i;
        }
        a.last = i;
        for (size_t k = a.first; k <= a.last && !a.drag; ++k) {
            a.drag = glm::distance(frames[k].pointer, a.at) > 2.0f;
        }
        out.actions.push_back(a);
        ++i;
    }
    return out;
}

engine::ReplayData ComposeVariant(const engine::ReplayData& base, const SolutionActions& actions,
                                  std::vector<Placement> placements, size_t totalFrames,
                                  std::vector<Placement>* placed) {
    engine::ReplayData out;
    out.version = engine::ReplayData::VERSION;
    out.frameTime = base.frameTime;
    out.screen = base.ScreenAt(0);
    const size_t prelude = std::min(actions.playable, base.frames.size());
    out.frames.assign(base.frames.begin(), base.frames.begin() + static_cast<std::ptrdiff_t>(prelude));

    std::stable_sort(placements.begin(), placements.end(),
                     [](const Placement& a, const Placement& b) { return a.first < b.first; });
    glm::vec2 rest = prelude > 0 ? out.frames.back().pointer : glm::vec2(0.0f);
    // An action needs a frame before it with the pointer already where it goes down, so that the
    // press lands where it was recorded; and idle frames after the start tap, or at half the rate
    // the tap and the action would merge into one long hold.
    size_t earliest = prelude + MIN_GAP_FRAMES;
    for (const Placement& p : placements) {
        const Action& a = actions.actions.at(p.action);
        const size_t first = std::max(p.first, earliest);
        while (out.frames.size() + 1 < first) {
            out.frames.push_back(Idle(rest));
        }
        if (placed) {
            placed->push_back({p.action, first, p.reversed});
        }
        const size_t start = p.reversed ? a.last : a.first;
        out.frames.push_back(Idle(base.frames[start].pointer));
        for (size_t n = 0; n < a.Length(); ++n) {
            out.frames.push_back(base.frames[p.reversed ? a.last - n : a.first + n]);
        }
        rest = out.frames.back().pointer;
        out.frames.push_back(Idle(rest)); // the release
        earliest = out.frames.size() + MIN_GAP_FRAMES;
    }
    while (out.frames.size() < totalFrames) {
        out.frames.push_back(Idle(rest));
    }
    return out;
}

engine::ReplayData AtFrameRate(const engine::ReplayData& at60, int fps) {
    const size_t step = static_cast<size_t>(std::max(1, 60 / std::max(1, fps)));
    engine::ReplayData out = at60;
    out.frameTime = at60.frameTime * static_cast<double>(step);
    out.frameTimes.clear();
    out.screens.clear();
    out.frames.clear();
    for (size_t i = 0; i < at60.frames.size(); i += step) {
        const size_t end = std::min(at60.frames.size(), i + step);
        engine::InputSnapshot s = at60.frames[end - 1];
        uint32_t inside = 0;
        glm::vec2 lastHeld = s.pointer;
        for (size_t k = i; k + 1 < end; ++k) {
            inside |= at60.frames[k].buttons | at60.frames[k].buttonsPressed;
            if (Held(at60.frames[k])) {
                lastHeld = at60.frames[k].pointer;
            }
        }
        if (!Held(s) && inside != 0) {
            if (i > 0 && Held(at60.frames[i - 1])) {
                // A hold that ends inside the new, longer frame lasts to its end, where it was last
                // held: a drag still reaches the end it reached at full rate before it is let go.
                s.buttons = inside;
                s.pointer = lastHeld;
                s.buttonsReleased = 0;
            } else {
                // A tap that went down and up inside it still presses: a tap inside one frame.
                s.buttonsPressed |= inside;
                s.buttonsReleased |= inside;
            }
        }
        out.frames.push_back(std::move(s));
    }
    return out;
}

} // namespace levels
