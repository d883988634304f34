#include "engine/platform/web/WebRenderScale.h"

#include <algorithm>

namespace engine {

// Each step down takes the costliest thing first: pixels at a high density, then samples, then
// the shadow map (which is drawn once a frame, whatever the canvas size).
const std::array<WebRenderScale::Level, 4> WebRenderScale::LEVELS = {{
    {CAP, 4, 2048},
    {1.5, 2, 2048},
    {1.0, 2, 1024},
    {1.0, 1, 1024},
}};

WebRenderScale::WebRenderScale(double devicePixelRatio, double fixedScale)
    : _ratio(devicePixelRatio > 0.0 ? devicePixelRatio : 1.0), _fixed(std::max(0.0, fixedScale)) {}

double WebRenderScale::Scale() const {
    // Never finer than the device shows, never coarser than a CSS pixel (unless the device is).
    double floor = std::min(1.0, _ratio);
    if (Fixed()) {
        return std::clamp(_fixed, floor, std::max(floor, _ratio));
    }
    return std::clamp(LEVELS[_level].scale, floor, std::max(floor, _ratio));
}

int WebRenderScale::MsaaSamples() const {
    return Fixed() ? LEVELS[0].msaa : LEVELS[_level].msaa;
}

int WebRenderScale::ShadowMapSize() const {
    return Fixed() ? LEVELS[0].shadowMap : LEVELS[_level].shadowMap;
}

void WebRenderScale::SetDevicePixelRatio(double ratio) {
    _ratio = ratio > 0.0 ? ratio : 1.0;
    _settle = SETTLE;
    _count = 0;
}

bool WebRenderScale::AddFrame(double intervalMs) {
    if (Fixed() || _level + 1 >= static_cast<int>(LEVELS.size())) {
        return false;
    }
    if (_settle > 0) {
        --_settle;
        return false;
    }
    _window[static_cast<size_t>(_count++)] = intervalMs;
    if (_count < WINDOW) {
        return false;
    }
    _count = 0;
    // The median: a level load or a garbage collection is one long frame, not a slow device.
    std::array<double, WINDOW> sorted = _window;
    std::nth_element(sorted.begin(), sorted.begin() + WINDOW / 2, sorted.end());
    if (sorted[WINDOW / 2] <= BUDGET_MS) {
        return false;
    }
    double before = Scale();
    int msaa = MsaaSamples();
    int shadow = ShadowMapSize();
    // A level that changes nothing on this device (1.5× on a 1× screen) is passed over.
    while (_level + 1 < static_cast<int>(LEVELS.size())) {
        ++_level;
        if (Scale() != before || MsaaSamples() != msaa || ShadowMapSize() != shadow) {
            break;
        }
    }
    _settle = SETTLE;
    return Scale() != before || MsaaSamples() != msaa || ShadowMapSize() != shadow;
}

} // namespace engine
