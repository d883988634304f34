#pragma once

#include "engine/input/InputSource.h"

namespace engine {

class WebPlatform;

/// Feeds the input system from the page: the mouse, or the one followed finger when no mouse
/// button is held, as the primary pointer; keys mapped to KeyCode.
class WebInputSource : public InputSource {
public:
    /// `platform` must outlive the source.
    explicit WebInputSource(const WebPlatform& platform) : _platform(platform) {}
    void Sample(InputSnapshot& snapshot) override;

private:
    const WebPlatform& _platform;
};

} // namespace engine
