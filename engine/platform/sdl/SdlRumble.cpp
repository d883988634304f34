/*
 * Turns strength and duration requests into SDL controller rumble, holding at most one open
 * controller. Pulse goes through HasDevice each time, which drops an unplugged controller and
 * searches for another, so plugging one in needs no further call. Stop acts only on the controller
 * already held.
 */
#include "engine/platform/sdl/SdlRumble.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

struct SdlRumble::Impl {
    SDL_GameController* controller = nullptr;
    bool initialised = false;
};

SdlRumble::SdlRumble() : _impl(std::make_unique<Impl>()) {
    _impl->initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The controller is closed while its subsystem is still up, and the subsystem is released only if
// the constructor started it.
SdlRumble::~SdlRumble() {
    if (_impl->controller) {
        SDL_GameControllerClose(_impl->controller);
    }
    if (_impl->initialised) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlRumble::HasDevice() {
    if (!_impl->initialised) {
        return false;
    }
    if (_impl->controller && !SDL_GameControllerGetAttached(_impl->controller)) {
        SDL_GameControllerClose(_impl->controller);
        _impl->controller = nullptr;
    }
    if (!_impl->controller) {
        SDL_GameControllerUpdate();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) {
                continue;
            }
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) {
                _impl->controller = c;
                break;
            }
            if (c) {
                SDL_GameControllerClose(c);
            }
        }
    }
    return _impl->controller != nullptr;
}

bool SdlRumble::Pulse(float lowFrequency, float highFrequency, float seconds) {
    if (!HasDevice()) {
        return false;
    }
    // Maps 0..1 onto SDL's 16-bit range, so 0.5 gives 32768. NaN and infinities become 0, because
    // clamping cannot remove a NaN and rounding one has no defined result.
    auto strength = [](float v) {
        return static_cast<Uint16>(
            std::lround((std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f) * 65535.0f));
    };
    float s = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 2.0f) : 0.0f;
    return SDL_GameControllerRumble(_impl->controller, strength(lowFrequency), strength(highFrequency),
                                    static_cast<Uint32>(std::lround(s * 1000.0f))) == 0;
}

void SdlRumble::Stop() {
    if (_impl->controller) {
        SDL_GameControllerRumble(_impl->controller, 0, 0, 0);
    }
}

} // namespace engine
