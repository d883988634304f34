#pragma once

#include "engine/input/InputSource.h"

namespace engine {

class SdlPlatform;

/// Feeds the input system from the window: the mouse, or the first finger when no mouse button is
/// held, as the primary pointer; every finger as a touch; keys mapped to KeyCode.
class SdlInputSource : public InputSource {
public:
    /// `platform` must outlive the source.
    explicit SdlInputSource(const SdlPlatform& platform) : _platform(platform) {}
    void Sample(InputSnapshot& snapshot) override;

private:
    const SdlPlatform& _platform;
};

} // namespace engine
