/*
 * Shows one vehicle as a card in the selection menu and carries out picking, previewing and buying
 * it. SetVehicleSO fills the card and reads ownership from the stored preferences; after that,
 * score events keep a locked card's look current. A tap goes to the menu when there is one, and
 * picks and previews go out as events. OnCreate has to run before SetVehicleSO, because a restored
 * pick needs the menu and outline found there.
 */
#include "game/ui/VehicleCardUI.h"

#include "engine/prefs/Preferences.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "foundation/extensions/ImageExtensions.h"
#include "foundation/logging/DebugUtils.h"
#include "game/audio/SoundManager.h"
#include "game/flow/ConstUtils.h"
#include "game/goal/PlayerScore.h"
#include "game/player/VehicleManager.h"
#include "game/ui/VehicleSelectionMenuUI.h"

namespace game {

namespace {
int CurrentScore() {
    const PlayerScore* score = PlayerScore::Instance();
    // Without a score the player counts as having nothing, so any vehicle with a price above zero
    // is out of reach.
    return score ? score->GetScore() : 0;
}
} // namespace

void OnCardPickedEventArgs::Reflect(engine::TypeBuilder<OnCardPickedEventArgs>& t) {
    t.Field("vehicleSO", &OnCardPickedEventArgs::vehicleSO);
}

std::string VehicleCardUI::UnlockKey(const VehicleSO& vehicle) {
    // Built on the asset name, not the displayed one: the shown name can change freely, while
    // renaming the asset would lose the stored unlock.
    return std::string(ConstUtils::VEHICLE_UNLOCK_STATUS) + vehicle.AssetName();
}

std::string VehicleCardUI::SelectionKey(const VehicleClassSO& vehicleClass) {
    // One selection is stored for each vehicle class, so picking in one class leaves the choice in
    // another alone.
    return std::string(ConstUtils::SELECTED_VEHICLE) + vehicleClass.KeyText();
}

void VehicleCardUI::OnCreate() {
    _vehicleSelectionMenuUI.Reset(GetGameObject().GetComponentInParent<VehicleSelectionMenuUI>());
    _outline.Reset(GetGameObject().GetComponent<engine::Outline>());
    // The size at rest, read before a press can shrink the card; presses and releases scale from
    // this value.
    _initialScale = GetTransform().LocalScale();
    if (engine::Image* overlay = _overlay.Get()) {
        _overlayColor = overlay->Color();
    }
    Deselect();
}

void VehicleCardUI::OnFirstFrame() {
    if (PlayerScore* score = PlayerScore::Instance()) {
        _scoreUpdated = score->OnScoreUpdated.Subscribe([this](PlayerScore*, const engine::EventArgs&) {
            // The store is asked first, since the unlock may have been written elsewhere. Only a
            // card that is still locked is measured against the new score.
            if (!_isUnlocked && !TakeOwnershipFromStore()) {
                CheckCardStatus();
            }
        });
    }
}

void VehicleCardUI::OnDisable() {
    // A shake cut short by the menu closing would leave the card out of its place.
    if (_isShaking) {
        EndShake();
    }
}

void VehicleCardUI::OnDestroy() {
    // The tween callbacks capture this card, so they must not outlive it.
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
    // Written before the read below, so the default vehicle counts as owned even on a first run
    // with nothing stored.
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
        // Goes through the normal pick, so the outline, the stored key and OnCardPicked all
        // follow. A listener that subscribes after SetVehicleSO misses this first event.
        PickCar();
    } else {
        tools::DebugUtils::LogError("The stored vehicle " + selected + " of " + inUse->KeyText() +
                                    " is not owned; nothing is picked");
    }
}

void VehicleCardUI::CheckCardStatus() {
    const VehicleSO* vehicle = _vehicleSO.Get();
    // A score equal to the price is enough: at a price of 300, 299 dims the card and 300 lights
    // it.
    if (vehicle && CurrentScore() < vehicle->vehiclePrice) {
        DisableCard();
    } else {
        EnableCard();
    }
}

void VehicleCardUI::DisableCard() {
    // Stops the press animation only. A click on a dimmed card still reaches the menu, which can
    // then refuse it.
    _isDisabled = true;
    SetImagesAlpha(_disabledOpacity);
}

void VehicleCardUI::EnableCard() {
    _isDisabled = false;
    SetImagesAlpha(1.0f);
}

void VehicleCardUI::SetImagesAlpha(float alpha) {
    // The name and price texts are left out, so they keep their opacity on a dimmed card.
    for (const engine::Ref<engine::Image>* image : {&_cardBG, &_iconBG, &_vehicleIcon}) {
        if (engine::Image* i = image->Get()) {
            tools::ImageExtensions::ChangeAlpha(*i, alpha);
        }
    }
}

// Moves a card from locked to owned when the store says so, and never the other way. Price section
// and opacity are brought in line at the same moment.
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

int VehicleCardUI::Shortfall() const {
    const VehicleSO* vehicle = _vehicleSO.Get();
    // Positive means coins are missing: price 300 with score 250 gives 50, with score 320 it gives
    // -20. Callers therefore test against zero, not for equality.
    return vehicle ? vehicle->vehiclePrice - CurrentScore() : 0;
}

bool VehicleCardUI::RefreshOwnership() {
    // An unlocked card answers from its own flag; the store is read only while the card is locked.
    return _isUnlocked || TakeOwnershipFromStore();
}

void VehicleCardUI::PickCar() {
    VehicleSO* vehicle = _vehicleSO.Get();
    if (!vehicle || !RefreshOwnership()) {
        return;
    }
    if (VehicleSelectionMenuUI* menu = _vehicleSelectionMenuUI.Get()) {
        // Must come before Select, or this card's own outline would be cleared along with the
        // others.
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

// Announces the vehicle without touching the outline or the stored selection, so a locked vehicle
// can be previewed too.
void VehicleCardUI::Preview() {
    OnCardPickedEventArgs args;
    args.vehicleSO.Reset(_vehicleSO.Get());
    OnCardPreviewed.Raise(this, args);
}

PurchaseResult VehicleCardUI::Purchase() {
    VehicleSO* vehicle = _vehicleSO.Get();
    if (!vehicle) {
        return PurchaseResult::Short;
    }
    // Checked before the price, so a vehicle already owned is not paid for twice.
    if (RefreshOwnership()) {
        return PurchaseResult::AlreadyOwned;
    }
    if (Shortfall() > 0) {
        // The card may still look affordable from an earlier score, so its look is brought up to
        // date with the refusal.
        CheckCardStatus();
        return PurchaseResult::Short;
    }
    PlayerScore* score = PlayerScore::Instance();
    const VehicleManager* manager = VehicleManager::Instance();
    const VehicleClassSO* inUse = manager ? manager->GetCurrentVehicleClassSO() : nullptr;
    const std::string unlockKey = UnlockKey(*vehicle);
    // Whether a key existed is remembered apart from its value. An undo can then delete a key that
    // was not there before, instead of leaving a 0 or an empty name behind.
    const bool hadUnlock = engine::Prefs::HasKey(unlockKey);
    const int oldUnlock = hadUnlock ? engine::Prefs::GetInt(unlockKey, 0) : 0;
    const std::string selectionKey = inUse ? SelectionKey(*inUse) : std::string();
    const bool hadSelection = inUse && engine::Prefs::HasKey(selectionKey);
    const std::string oldSelection = hadSelection ? engine::Prefs::GetString(selectionKey) : std::string();

    // Marked unlocked before the score drops, so this card's own score handler leaves it alone
    // while the other locked cards re-check against the lowered score. The unlock, the lowered
    // total and the selection are all written in this frame, and the store saves them in one file
    // replacement: after a crash either all three are on disk or none is.
    _isUnlocked = true;
    engine::Prefs::SetInt(unlockKey, 1);
    if (score) {
        score->SubtractScore(vehicle->vehiclePrice);
    }
    if (inUse) {
        engine::Prefs::SetString(selectionKey, vehicle->AssetName());
    }
    // Saved now rather than at the frame's end: a purchase the disk refuses would otherwise show as
    // bought and be gone after a restart. Undone, the player keeps the coins and can try again.
    engine::Preferences* store = engine::Preferences::Current();
    // With no store there is nothing to save to, and the purchase stands for this run.
    if (store && !store->Save()) {
        _isUnlocked = false;
        if (hadUnlock) {
            engine::Prefs::SetInt(unlockKey, oldUnlock);
        } else {
            engine::Prefs::DeleteKey(unlockKey);
        }
        if (hadSelection) {
            engine::Prefs::SetString(selectionKey, oldSelection);
        } else if (inUse) {
            engine::Prefs::DeleteKey(selectionKey);
        }
        // Refunded last: a score handler run by this call looks at the flag and the stored unlock,
        // and with the unlock still at 1 it would take the vehicle as owned again.
        if (score) {
            score->AddScore(vehicle->vehiclePrice);
        }
        CheckCardStatus();
        tools::DebugUtils::LogError("The purchase of " + vehicle->AssetName() +
                                    " could not be saved; it was undone and nothing was spent");
        return PurchaseResult::NotSaved;
    }
    if (engine::GameObject* section = _priceSection.Get()) {
        section->SetActive(false);
    }
    EnableCard();
    // The flag is already set, so the pick passes its ownership test. It moves the outline here
    // and tells the listeners; the selection key is written again with the same name.
    PickCar();
    return PurchaseResult::Bought;
}

void VehicleCardUI::Refuse() {
    auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
    if (!rect) {
        return;
    }
    // A shake still running has moved the card. It is ended first, so the position read next is
    // the true resting place and repeated refusals do not make the card drift.
    if (_isShaking) {
        EndShake();
    }
    _restPosition = rect->AnchoredPosition();
    _isShaking = true;
    // Four linear legs go out, back, out and back, so the movement itself ends where it began.
    engine::Tweens::MoveLocalX(GetTransform(), _restPosition.x + _shakeDistance, _shakeDuration)
        .SetEase(engine::Ease::Linear)
        .SetLoops(4, engine::LoopType::Yoyo)
        .OnComplete([this] { EndShake(); });
    if (engine::Image* overlay = _overlay.Get()) {
        // A press or release fade may still be running on the overlay and would work against the
        // flash.
        engine::Tweens::Kill(*overlay);
        overlay->SetColor(_refusedFlash);
        // Outlasts the four legs by 0.15 seconds: with legs of 0.05 the shake takes 0.2 and the
        // flash 0.35.
        engine::UITweens::Fade(*overlay, 0.0f, 4.0f * _shakeDuration + 0.15f).OnComplete([this] {
            if (engine::Image* o = _overlay.Get()) {
                // The fade leaves the flash's colour in place, so the overlay's own colour is put
                // back at zero alpha, ready for the next press.
                o->SetColor(glm::vec4(glm::vec3(_overlayColor), 0.0f));
            }
        });
    }
}

void VehicleCardUI::EndShake() {
    engine::Tweens::Kill(GetTransform());
    if (auto* rect = GetGameObject().GetComponent<engine::RectTransform>()) {
        // Set outright, because a shake that was cut short stops anywhere between its two ends.
        rect->SetAnchoredPosition(_restPosition);
    }
    _isShaking = false;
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
    // The outline is the only record of being selected, so a card without one never reports that
    // it is.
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
    // The fade and scale of the last press or release are dropped first, so two tweens do not pull
    // at the same value.
    KillTweens();
    if (engine::Image* overlay = _overlay.Get()) {
        engine::UITweens::Fade(*overlay, _overlayFadeValue, _fadeDuration);
    }
    // Scaled from the resting size, not the current one, so quick repeated presses do not shrink
    // the card further each time.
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

void VehicleCardUI::OnPointerClick(const engine::PointerEventData& data) {
    // Cards are not buttons, so they click here; a tap the score cannot pay buzzes instead (the
    // menu's refusal), and owned cards always click.
    if (SoundManager* sound = SoundManager::Instance(); sound && (RefreshOwnership() || Shortfall() <= 0)) {
        sound->PlayClick(data.position.x);
    }
    if (VehicleSelectionMenuUI* menu = _vehicleSelectionMenuUI.Get()) {
        menu->CardTapped(*this);
    } else {
        // Without a menu a tap picks directly; PickCar does nothing for a vehicle that is not
        // owned.
        PickCar();
    }
}

// The vehicle, menu and outline are not listed, because they are not authored on the card:
// SetVehicleSO supplies the first and OnCreate looks up the other two.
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
    t.Field("_shakeDistance", &VehicleCardUI::_shakeDistance).Range(0, 200);
    t.Field("_shakeDuration", &VehicleCardUI::_shakeDuration).Range(0, 1);
    t.Field("_refusedFlash", &VehicleCardUI::_refusedFlash);
}

CLEARWAY_REGISTER(VehicleCardUI);
CLEARWAY_REGISTER(OnCardPickedEventArgs);

} // namespace game
