#pragma once

namespace engine {

/// The size of the output in pixels. Headless runs use 1080×1920 (portrait) until someone sets it;
/// the platform backend sets it from the drawable size every frame.
class Screen {
public:
    /// The headless size (portrait phone).
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;

    /// Output size in pixels.
    static int Width();
    static int Height();
    /// Sets the size; values below 1 are raised to 1 so that aspect ratios stay finite.
    static void SetSize(int width, int height);
    /// Back to the headless default.
    static void Reset();
};

} // namespace engine
