#pragma once

#include <array>

namespace engine {

/// How sharp the page draws: the canvas's pixels per CSS pixel, the multisampling and the shadow
/// map's size, as one quality level chosen from the device pixel ratio and the measured time
/// between frames. A phone's browser at its full density (2.6 and more) with 4× multisampling
/// fills far more pixels than it can at 60 frames a second, so the page starts at most at 2×
/// and steps down while frames keep missing the budget, never below 1× (the CSS pixel). It never
/// steps back up: a level that once missed the budget would soon miss it again, and a picture
/// that keeps changing sharpness is worse than a slightly softer one. A fixed scale (a setting)
/// turns the stepping off and keeps full multisampling and shadows.
class WebRenderScale {
public:
    /// One quality level.
    struct Level {
        double scale;  ///< canvas pixels per CSS pixel, before the device's own limit
        int msaa;      ///< samples per pixel
        int shadowMap; ///< shadow map texels per side
    };
    static constexpr double CAP = 2.0;        ///< the highest scale the page starts at
    static constexpr double BUDGET_MS = 25.0; ///< a frame slower than this (40 fps) is too slow
    static constexpr int WINDOW = 30;         ///< frames measured before each decision
    static constexpr int SETTLE = 10;         ///< frames ignored after a change (new buffers)

    /// `fixedScale` > 0 pins the scale (clamped to [1, ratio] where the device allows) and keeps
    /// full quality; 0 chooses it.
    WebRenderScale(double devicePixelRatio, double fixedScale = 0.0);

    /// The canvas's pixels per CSS pixel now.
    double Scale() const;
    int MsaaSamples() const;
    int ShadowMapSize() const;
    /// The quality level now: 0 is the sharpest.
    int LevelIndex() const { return _level; }
    bool Fixed() const { return _fixed > 0.0; }

    /// The device pixel ratio changed (the page moved to another screen or was zoomed).
    void SetDevicePixelRatio(double ratio);
    /// One frame's time since the previous one. True when the quality level changed: the caller
    /// resizes the canvas and rebuilds the renderer's buffers.
    bool AddFrame(double intervalMs);

private:
    static const std::array<Level, 4> LEVELS;
    double _ratio;
    double _fixed;
    int _level = 0;
    int _settle = SETTLE;
    int _count = 0;
    std::array<double, WINDOW> _window{};
};

} // namespace engine
