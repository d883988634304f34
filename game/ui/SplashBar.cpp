/*
 * Adds up frame time from zero, shows it as the fill fraction of the mask image, and requests the
 * game scene when the total reaches the loading time.
 */
#include "game/ui/SplashBar.h"
#include "engine/ui/Image.h"

#include "engine/time/Time.h"
#include "foundation/scene/SceneUtils.h"
#include "game/flow/SceneIndex.h"

namespace game {

void SplashBar::OnCreate() {
    _startTime = 0.0f;
    _isLoading = true;
    if (auto* fill = _fillMask.Get()) {
        fill->SetFillAmount(0.0f);
    }
}

void SplashBar::OnTick() {
    // The flag keeps the request to a single one, even if ticks go on while the scene loads.
    if (_startTime >= _loadingTime && _isLoading) {
        _isLoading = false;
        tools::SceneUtils::LoadSpecificScene(SceneIndex::GAME);
        return;
    }
    _startTime += engine::Time::DeltaTime();
    if (auto* fill = _fillMask.Get()) {
        fill->SetFillAmount(_startTime / _loadingTime);
    }
}

void SplashBar::Reflect(engine::TypeBuilder<SplashBar>& t) {
    t.Field("_fillMask", &SplashBar::_fillMask).Required();
    t.Field("_loadingTime", &SplashBar::_loadingTime).Range(1, 10);
}

CLEARWAY_REGISTER(SplashBar);

} // namespace game
