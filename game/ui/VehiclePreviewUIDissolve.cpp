/*
 * Swaps the vehicle picture at once on a card pick, then brings it in by driving a material
 * property from 1 to 0. The pick handler calls UpdateImage, which sets the start value, changes
 * the sprite and arms the countdown; OnTick then runs Appear until the time is used up. The
 * subscription is held from OnEnable to OnDisable, so picks made while disabled are missed.
 */
#include "game/ui/VehiclePreviewUIDissolve.h"

#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "foundation/logging/DebugUtils.h"
#include "game/ui/VehicleCardUI.h"
#include "game/ui/VehiclePreviewUIConstruction.h"

#include <algorithm>

namespace game {

int VehiclePreviewUIDissolve::DissolveAmountId() {
    static const int id = engine::Material::PropertyToId("_DissolveAmount");
    return id;
}

void VehiclePreviewUIDissolve::OnCreate() {
    _material.Reset(PreviewMaterialOf(_previewImage.Get()));
    if (!_material) {
        tools::DebugUtils::LogError("The preview image of " + GetGameObject().Name() +
                                    " has no material with _DissolveAmount");
    }
}

void VehiclePreviewUIDissolve::OnEnable() {
    _cardPicked =
        VehicleCardUI::OnCardPicked.Subscribe([this](VehicleCardUI*, const OnCardPickedEventArgs& args) {
            const VehicleSO* vehicle = args.vehicleSO.Get();
            UpdateImage(vehicle ? vehicle->SpritePath() : std::string());
        });
}

void VehiclePreviewUIDissolve::OnDisable() {
    _cardPicked.Reset();
}

void VehiclePreviewUIDissolve::UpdateImage(const std::string& sprite) {
    // Set here without waiting for the next tick, so the new sprite does not start at the 0 left
    // by a finished run.
    if (engine::Material* material = _material.Get()) {
        material->SetFloat(DissolveAmountId(), 1.0f);
    }
    if (engine::Image* image = _previewImage.Get()) {
        image->SetSprite(sprite);
    }
    _canAppear = true;
    _currentDuration = _duration;
}

void VehiclePreviewUIDissolve::OnTick() {
    if (_canAppear) {
        Appear();
    }
}

void VehiclePreviewUIDissolve::Appear() {
    float value;
    if (_currentDuration > 0.0f) {
        // With duration 0.5 and 0.125 remaining, three quarters have passed and the amount is
        // 0.25.
        value = PreviewLerp(1.0f, 0.0f, _currentDuration, _duration);
        _currentDuration -= engine::Time::DeltaTime();
    } else {
        // Writes exactly 0, since the last countdown step usually stops a little above it.
        value = 0.0f;
        _canAppear = false;
    }
    if (engine::Material* material = _material.Get()) {
        material->SetFloat(DissolveAmountId(), value);
    }
}

void VehiclePreviewUIDissolve::Reflect(engine::TypeBuilder<VehiclePreviewUIDissolve>& t) {
    t.Field("_previewImage", &VehiclePreviewUIDissolve::_previewImage).Required();
    t.Field("_duration", &VehiclePreviewUIDissolve::_duration).Range(0, 10);
}

CLEARWAY_REGISTER(VehiclePreviewUIDissolve);

} // namespace game
