#pragma once

#include "engine/input/InputSource.h"

#include <glm/glm.hpp>
#include <memory>

namespace app {

/// Hands on another source's input with its pointer and finger positions scaled. A replay stores
/// pixels of the screen it was recorded on; a window of the same shape but another size (a
/// 1080x1920 solution previewed at 540x960) lands its taps where they were made once scaled, because
/// the canvas and the dashboard camera scale with the screen's short side.
class ScaledInputSource : public engine::InputSource {
public:
    explicit ScaledInputSource(std::unique_ptr<engine::InputSource> inner) : _inner(std::move(inner)) {}

    /// Factor per axis from the recorded pixels to the window's (1, 1 until set).
    void SetScale(glm::vec2 scale) { _scale = scale; }
    glm::vec2 Scale() const { return _scale; }

    void Sample(engine::InputSnapshot& snapshot) override;

private:
    std::unique_ptr<engine::InputSource> _inner;
    glm::vec2 _scale{1.0f};
};

} // namespace app
