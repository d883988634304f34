/*
 * Drives the noise amplitude of a virtual camera through a timed linear fade. SetShakeParameters
 * applies the full gain and arms the countdown; each tick then lowers the gain by the share of
 * time elapsed. Once the countdown runs out, the gain is set to zero and ticks do nothing until
 * the next shake.
 */
#include "game/effects/CMCameraShaker.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

void CMCameraShaker::OnCreate() {
    _noise = GetComponent<engine::VirtualCamera>();
}

void CMCameraShaker::SetGain(float gain) {
    if (auto* noise = _noise.Get()) {
        noise->SetAmplitudeGain(gain);
    }
}

void CMCameraShaker::SetShakeParameters(std::optional<float> intensity, std::optional<float> duration) {
    float amplitude = intensity.value_or(_shakeIntensity);
    SetGain(amplitude);
    _initialCameraShakeIntensity = amplitude;
    float d = duration.value_or(_shakeDuration);
    _targetCameraShakeDuration = d;
    _currentCameraShakeDuration = d;
    _canShake = true;
}

void CMCameraShaker::OnTick() {
    if (_canShake) {
        ShakeCamera();
    }
}

void CMCameraShaker::ShakeCamera() {
    if (_currentCameraShakeDuration > 0.0f) {
        // With intensity 6 and duration 0.2, a remaining time of 0.05 gives t = 0.75 and a gain of
        // 1.5. A duration of zero never reaches this division, because the countdown test above
        // fails first.
        float t = std::clamp(1.0f - _currentCameraShakeDuration / _targetCameraShakeDuration, 0.0f, 1.0f);
        SetGain(_initialCameraShakeIntensity + (0.0f - _initialCameraShakeIntensity) * t);
        _currentCameraShakeDuration -= engine::Time::DeltaTime();
    } else {
        SetGain(0.0f);
        _canShake = false;
    }
}

void CMCameraShaker::Reflect(engine::TypeBuilder<CMCameraShaker>& t) {
    t.Field("_shakeIntensity", &CMCameraShaker::_shakeIntensity).Range(0, 1000);
    t.Field("_shakeDuration", &CMCameraShaker::_shakeDuration).Range(0, 60);
}

CLEARWAY_REGISTER(CMCameraShaker);

} // namespace game
