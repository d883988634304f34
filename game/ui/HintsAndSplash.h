#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Image;
}

namespace game {

/// Slides a hand picture back and forth along its local x.
class HintHand : public engine::Component {
public:
    float _targetPositionOnX = 0.0f;
    float _moveDuration = 1.0f;
    void OnCreate() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<HintHand>& t);
};

/// Pulses a text by scaling it up and down.
class HintText : public engine::Component {
public:
    float _targetScaleFactor = 1.2f;
    float _scaleDuration = 0.5f;
    void OnCreate() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<HintText>& t);
};

/// The splash scene's loading bar: fills over `_loadingTime`, then opens the first level.
class SplashBar : public engine::Component {
public:
    engine::Ref<engine::Image> _fillMask;
    /// Loading Time In Seconds.
    float _loadingTime = 3.0f;

    void OnCreate() override;
    void OnTick() override;
    bool IsLoading() const { return _isLoading; }
    static void Reflect(engine::TypeBuilder<SplashBar>& t);

private:
    float _startTime = 0.0f;
    bool _isLoading = true;
};

} // namespace game
