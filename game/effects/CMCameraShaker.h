#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <optional>

namespace engine {
class VirtualCamera;
}

namespace game {

/// Shakes the virtual camera with a noise amplitude that starts high and falls linearly to zero.
class CMCameraShaker : public engine::Component {
public:
    float _shakeIntensity = 6.0f;
    float _shakeDuration = 0.2f;

    /// Starts (or restarts) a shake; absent values take the authored ones.
    void SetShakeParameters(std::optional<float> intensity = std::nullopt,
                            std::optional<float> duration = std::nullopt);
    bool IsShaking() const { return _canShake; }

    void OnCreate() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<CMCameraShaker>& t);

private:
    void ShakeCamera();
    void SetGain(float gain);

    engine::Ref<engine::VirtualCamera> _noise;
    float _initialCameraShakeIntensity = 0.0f;
    float _targetCameraShakeDuration = 0.0f;
    float _currentCameraShakeDuration = 0.0f;
    bool _canShake = false;
};

} // namespace game
