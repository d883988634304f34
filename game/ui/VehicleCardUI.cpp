#include "game/ui/VehicleCardUI.h"

#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "foundation/extensions/ImageExtensions.h"
#include "foundation/logging/DebugUtils.h"
#include "game/flow/ConstUtils.h"
#include "game/goal/PlayerScore.h"
#include "game/player/VehicleManager.h"
#include "game/ui/VehicleSelectionMenuUI.h"

namespace game {

namespace {
int CurrentScore() {
    const PlayerScore* score = PlayerScore::Instance();
    return score ? score->GetScore() : 0;
}
} // namespace

void OnCardPickedEventArgs::Reflect(engine::TypeBuilder<OnCardPickedEventArgs>& t) {
    t.Field("vehicleSO", &OnCardPickedEventArgs::vehicleSO);
}

std::string VehicleCardUI::UnlockKey(const VehicleSO& vehicle) {
    return std::string(ConstUtils::VEHICLE_UNLOCK_STATUS) + vehicle.AssetName();
}

std::string VehicleCardUI::SelectionKey(const VehicleClassSO& vehicleClass) {
    return std::string(ConstUtils::SELECTED_VEHICLE) + vehicleClass.KeyText();
}

void VehicleCardUI::OnCreate() {
    _vehicleSelectionMenuUI.Reset(GetGameObject().GetComponentInParent<VehicleSelectionMenuUI>());
    _outline.Reset(GetGameObject().GetComponent<engine::Outline>());
    _initialScale = GetTransform().LocalScale();
    Deselect();
}

void VehicleCardUI::OnFirstFrame() {
    if (PlayerScore* score = PlayerScore::Instance()) {
        _scoreUpdated = score->OnScoreUpdated.Subscribe([this](PlayerScore*, const engine::EventArgs&) {
            if (!_isUnlocked && !TakeOwnershipFromStore()) {
                CheckCardStatus();
            }
        });
    }
}

void VehicleCardUI::OnDestroy() {
    KillTweens();
    _scoreUpdated.Reset();
}

void VehicleCardUI::SetVehicleSO(VehicleSO* vehicle) {
    _vehicleSO.Reset(vehicle);
    if (!vehicle) {
        return;
    }
    if (engine::Image* icon = _vehicleIcon.Get()) {
        icon->SetSprite(vehicle->SpritePath());
    }
    if (engine::Text* name = _vehicleNameText.Get()) {
        name->SetText(vehicle->vehicleName);
    }
    if (engine::Text* price = _vehiclePriceText.Get()) {
        price->SetText(std::to_string(vehicle->vehiclePrice));
    }
    const VehicleManager* manager = VehicleManager::Instance();
    const VehicleSO* defaultVehicle = manager ? manager->GetDefaultVehicleSO() : nullptr;
    const std::string unlockKey = UnlockKey(*vehicle);
    if (vehicle == defaultVehicle) {
        engine::Prefs::SetInt(unlockKey, 1);
    }
    // Only exactly 1 owns a vehicle: any other stored value (a hand-edited file) leaves it locked.
    _isUnlocked = engine::Prefs::GetInt(unlockKey, 0) == 1;
    if (_isUnlocked) {
        if (engine::GameObject* section = _priceSection.Get()) {
            section->SetActive(false);
        }
    } else {
        CheckCardStatus();
    }
    const VehicleClassSO* inUse = manager ? manager->GetCurrentVehicleClassSO() : nullptr;
    if (!inUse) {
        return;
    }
    const std::string selected =
        engine::Prefs::GetString(SelectionKey(*inUse), defaultVehicle ? defaultVehicle->AssetName() : "");
    if (selected != vehicle->AssetName()) {
        return;
    }
    // The stored selection only ever names a vehicle the player owns; one that is still locked
    // (a hand-edited file) is not bought behind the player's back.
    if (_isUnlocked) {
        PickCar();
    } else {
        tools::DebugUtils::LogError("The stored vehicle " + selected + " of " + inUse->KeyText() +
                                    " is not owned; nothing is picked");
    }
}

void VehicleCardUI::CheckCardStatus() {
    const VehicleSO* vehicle = _vehicleSO.Get();
    if (vehicle && CurrentScore() < vehicle->vehiclePrice) {
        DisableCard();
    } else {
        EnableCard();
    }
}

void VehicleCardUI::DisableCard() {
    _isDisabled = true;
    SetImagesAlpha(_disabledOpacity);
}

void VehicleCardUI::EnableCard() {
    _isDisabled = false;
    SetImagesAlpha(1.0f);
}

void VehicleCardUI::SetImagesAlpha(float alpha) {
    for (const engine::Ref<engine::Image>* image : {&_cardBG, &_iconBG, &_vehicleIcon}) {
        if (engine::Image* i = image->Get()) {
            tools::ImageExtensions::ChangeAlpha(*i, alpha);
        }
    }
}

bool VehicleCardUI::TakeOwnershipFromStore() {
    const VehicleSO* vehicle = _vehicleSO.Get();
    if (!vehicle || engine::Prefs::GetInt(UnlockKey(*vehicle), 0) != 1) {
        return false;
    }
    _isUnlocked = true;
    if (engine::GameObject* section = _priceSection.Get()) {
        section->SetActive(false);
    }
    EnableCard();
    return true;
}

void VehicleCardUI::PickCar() {
    VehicleSO* vehicle = _vehicleSO.Get();
    if (!vehicle) {
        return;
    }
    if (!_isUnlocked) {
        TakeOwnershipFromStore();
    }
    if (_isDisabled) {
        return;
    }
    if (!_isUnlocked) {
        // A purchase. Marked unlocked before the score drops, so this card's own score handler
        // leaves it alone while the other locked cards re-check against the lowered score. The
        // unlock, the lowered total and the selection below are all written in this frame, and the
        // store saves a frame's changes in one file replacement: after a crash either all three
        // are on disk or none is.
        if (engine::GameObject* section = _priceSection.Get()) {
            section->SetActive(false);
        }
        _isUnlocked = true;
        engine::Prefs::SetInt(UnlockKey(*vehicle), 1);
        if (PlayerScore* score = PlayerScore::Instance()) {
            score->SubtractScore(vehicle->vehiclePrice);
        }
    }
    if (VehicleSelectionMenuUI* menu = _vehicleSelectionMenuUI.Get()) {
        menu->DeselectAllCards();
    }
    Select();
    const VehicleManager* manager = VehicleManager::Instance();
    if (const VehicleClassSO* inUse = manager ? manager->GetCurrentVehicleClassSO() : nullptr) {
        engine::Prefs::SetString(SelectionKey(*inUse), vehicle->AssetName());
    }
    OnCardPickedEventArgs args;
    args.vehicleSO.Reset(vehicle);
    OnCardPicked.Raise(this, args);
}

void VehicleCardUI::Select() {
    if (engine::Outline* outline = _outline.Get()) {
        outline->SetEnabled(true);
    }
}

void VehicleCardUI::Deselect() {
    if (engine::Outline* outline = _outline.Get()) {
        outline->SetEnabled(false);
    }
}

bool VehicleCardUI::IsSelected() const {
    const engine::Outline* outline = _outline.Get();
    return outline && outline->Enabled();
}

void VehicleCardUI::KillTweens() {
    if (engine::Image* overlay = _overlay.Get()) {
        engine::Tweens::Kill(*overlay);
    }
    engine::Tweens::Kill(GetTransform());
}

void VehicleCardUI::OnPointerDown(const engine::PointerEventData&) {
    if (_isDisabled) {
        return;
    }
    KillTweens();
    if (engine::Image* overlay = _overlay.Get()) {
        engine::UITweens::Fade(*overlay, _overlayFadeValue, _fadeDuration);
    }
    engine::Tweens::ScaleLocal(GetTransform(), _initialScale * _shrinkScaleFactor, _scaleDuration);
}

void VehicleCardUI::OnPointerUp(const engine::PointerEventData&) {
    if (_isDisabled) {
        return;
    }
    KillTweens();
    if (engine::Image* overlay = _overlay.Get()) {
        engine::UITweens::Fade(*overlay, 0.0f, _fadeDuration);
    }
    engine::Tweens::ScaleLocal(GetTransform(), _initialScale, _scaleDuration);
}

void VehicleCardUI::OnPointerClick(const engine::PointerEventData&) {
    PickCar();
}

void VehicleCardUI::Reflect(engine::TypeBuilder<VehicleCardUI>& t) {
    t.Field("_cardBG", &VehicleCardUI::_cardBG).Required();
    t.Field("_iconBG", &VehicleCardUI::_iconBG).Required();
    t.Field("_vehicleIcon", &VehicleCardUI::_vehicleIcon).Required();
    t.Field("_disabledOpacity", &VehicleCardUI::_disabledOpacity).Range(0, 1);
    t.Field("_vehicleNameText", &VehicleCardUI::_vehicleNameText).Required();
    t.Field("_vehiclePriceText", &VehicleCardUI::_vehiclePriceText).Required();
    t.Field("_priceSection", &VehicleCardUI::_priceSection).Required();
    t.Field("_overlay", &VehicleCardUI::_overlay).Required();
    t.Field("_overlayFadeValue", &VehicleCardUI::_overlayFadeValue).Range(0, 1);
    t.Field("_fadeDuration", &VehicleCardUI::_fadeDuration).Range(0, 10);
    t.Field("_shrinkScaleFactor", &VehicleCardUI::_shrinkScaleFactor).Range(0, 2);
    t.Field("_scaleDuration", &VehicleCardUI::_scaleDuration).Range(0, 10);
}

CLEARWAY_REGISTER(VehicleCardUI);
CLEARWAY_REGISTER(OnCardPickedEventArgs);

} // namespace game
