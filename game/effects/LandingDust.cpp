#include "game/effects/LandingDust.h"

#include "foundation/extensions/ComponentExtensions.h"
#include "game/effects/GroundHitEffect.h"
#include "game/effects/GroundHitEffectPool.h"
#include "game/player/CarVisualEffects.h"
#include "game/player/PlayerStateManager.h"

namespace game {

void LandingDust::OnFirstFrame() {
    _land = PlayerLandState::OnLand.Subscribe([this](PlayerLandState* sender, const OnLandEventArgs& args) {
        PlayerLandState_OnLand(sender, args);
    });
}

void LandingDust::OnDestroy() {
    _land.Reset();
}

void LandingDust::PlayerLandState_OnLand(PlayerLandState* sender, const OnLandEventArgs&) {
    // The event is class-wide: only this vehicle's landing raises dust here.
    const auto* player = GetComponentInParent<PlayerStateManager>();
    if (player && sender != &player->LandState) {
        return;
    }
    // A vehicle model with its own effects takes its puff itself: one landing, one puff.
    if (GetComponentInChildren<CarVisualEffects>()) {
        return;
    }
    auto* pool = GroundHitEffectPool::Instance();
    if (!tools::ComponentExtensions::IsNotNull(pool, "GroundHitEffectPool")) {
        return;
    }
    if (GroundHitEffect* effect = pool->Get()) {
        effect->GetTransform().SetPosition(GetTransform().Position());
        effect->GetGameObject().SetActive(true);
    }
}

CLEARWAY_REGISTER(LandingDust);

} // namespace game
