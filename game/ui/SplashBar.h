#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Image;
}

namespace game {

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
