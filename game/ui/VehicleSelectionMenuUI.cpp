/*
 * Runs the vehicle menu: builds a card per vehicle, keeps track of the card on offer and sells its
 * vehicle. OnFirstFrame makes the cards once and then hides the menu; after that, opening goes
 * through OnEnable and closing through OnDisable. Card taps and openings set _offered, and
 * RefreshOffer turns it into name, price, status and BUY button. The selection is not kept here
 * but asked of the cards. A purchase only arms _burstPending and _closeCountdown; OnTick closes
 * the menu later and OnDisable throws the burst.
 */
#include "game/ui/VehicleSelectionMenuUI.h"

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/event/MethodRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/logging/DebugUtils.h"
#include "game/goal/PlayerScore.h"
#include "game/player/VehicleManager.h"
#include "game/ui/VehicleCardUI.h"
#include "game/ui/VehiclePreviewUIConstruction.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace game {

// The code below fills outcome with "bought", "short" or "not saved", and sets shortfall only for
// refusals.
void VehiclePurchaseEventArgs::Reflect(engine::TypeBuilder<VehiclePurchaseEventArgs>& t) {
    t.Field("vehicleSO", &VehiclePurchaseEventArgs::vehicleSO);
    t.Field("price", &VehiclePurchaseEventArgs::price);
    t.Field("shortfall", &VehiclePurchaseEventArgs::shortfall);
    t.Field("outcome", &VehiclePurchaseEventArgs::outcome);
}

void VehicleSelectionMenuUI::OnCreate() {
    _vehicleCardUiList.clear();
    if (engine::Button* back = _backButton.Get()) {
        _back = back->AddListener([this] { Close(); });
    }
    if (engine::Button* buy = _buyButton.Get()) {
        _buy = buy->AddListener([this] { Buy(); });
    }
    engine::ValidatePersistentCalls(_onPurchased, *this, "_onPurchased");
    engine::ValidatePersistentCalls(_onPurchaseRefused, *this, "_onPurchaseRefused");
}

// The second list is checked only when the first is in order, so problem holds the first fault
// found. An empty text means valid.
bool VehicleSelectionMenuUI::OnValidate(std::string& problem) const {
    problem = engine::CheckPersistentCalls(_onPurchased, "_onPurchased");
    if (problem.empty()) {
        problem = engine::CheckPersistentCalls(_onPurchaseRefused, "_onPurchaseRefused");
    }
    return problem.empty();
}

void VehicleSelectionMenuUI::OnFirstFrame() {
    const VehicleManager* manager = VehicleManager::Instance();
    const std::vector<engine::Ref<VehicleSO>>* vehicles = manager ? manager->GetVehicleSOList() : nullptr;
    engine::GameObject* cardTemplate = _cardTemplate.Get();
    engine::GameObject* container = _container.Get();
    if (!vehicles) {
        tools::DebugUtils::LogError("No vehicle of the selected class found");
    } else if (cardTemplate && container) {
        _vehicleCardUiList.reserve(vehicles->size());
        for (const engine::Ref<VehicleSO>& vehicle : *vehicles) {
            engine::GameObject* copy = engine::Instantiate(*cardTemplate, &container->GetTransform());
            VehicleCardUI* card = copy ? copy->GetComponent<VehicleCardUI>() : nullptr;
            if (!card) {
                continue;
            }
            if (vehicle) {
                // Named after its vehicle, so traces and tests tell the cards apart.
                copy->SetName("Card" + vehicle->AssetName());
            }
            if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
                // The index is the number of cards kept so far, so a copy without a card component
                // leaves no gap in the grid. Offsets start from the template's own position: with
                // 3 columns, index 4 lands in column 1, row 1, one spacing to the right and one
                // down. The lower bound of 1 keeps the division and remainder from a zero divisor.
                const int index = static_cast<int>(_vehicleCardUiList.size());
                const int columns = std::max(1, _columns);
                rect->SetAnchoredPosition(rect->AnchoredPosition() +
                                          glm::vec2(static_cast<float>(index % columns) * _cardSpacing.x,
                                                    -static_cast<float>(index / columns) * _cardSpacing.y));
            }
            // Appended after binding: a pick inside SetVehicleSO deselects only the cards before it.
            card->SetVehicleSO(vehicle.Get());
            _vehicleCardUiList.emplace_back(card);
        }
    }
    // Only a check: a stored selection that matches no owned vehicle is reported and left as it
    // is. An empty list of vehicles ends up here as well, since no card can then be selected.
    if (vehicles && manager) {
        bool picked = false;
        for (const engine::Ref<VehicleCardUI>& card : _vehicleCardUiList) {
            picked = picked || (card && card->IsSelected());
        }
        const VehicleClassSO* inUse = manager->GetCurrentVehicleClassSO();
        if (!picked && inUse) {
            // The level still plays: the player vehicle keeps the model and speed it was authored with.
            tools::DebugUtils::LogError("The stored vehicle selection \"" +
                                        engine::Prefs::GetString(VehicleCardUI::SelectionKey(*inUse)) +
                                        "\" of " + inUse->KeyText() +
                                        " picks no owned vehicle; nothing is picked");
        }
    }
    // Held from the first frame until OnDestroy, not just while the menu is open. The shortfall
    // depends on the score, so the status line and the BUY button must follow each change.
    if (PlayerScore* score = PlayerScore::Instance()) {
        _scoreUpdated = score->OnScoreUpdated.Subscribe(
            [this](PlayerScore*, const engine::EventArgs&) { RefreshOffer(); });
    }
    GetGameObject().SetActive(false);
}

void VehicleSelectionMenuUI::OnEnable() {
    // Opened on the vehicle the player drives: the offer of a vehicle looked at last time, and not
    // bought, is not left standing.
    _closeCountdown = -1.0f;
    // While the card list is still empty SelectedCard returns null, and the offer is drawn blank.
    ShowOffer(SelectedCard());
}

void VehicleSelectionMenuUI::OnDisable() {
    VehicleCardUI* selected = SelectedCard();
    // The preview still shows a vehicle that was looked at but not selected, so it is set back to
    // the selected one. It is done without a transition because the menu is closing.
    if (_offered && _offered.Get() != selected && selected && selected->Vehicle()) {
        if (VehiclePreviewUIConstruction* preview = _preview.Get()) {
            preview->ShowAtOnce(selected->Vehicle()->SpritePath());
        }
    }
    _offered.Reset(selected);
    _closeCountdown = -1.0f;
    if (!_burstPending) {
        return;
    }
    // Cleared before the burst and camera are looked up: if either is absent the burst is dropped,
    // not kept for the next closing.
    _burstPending = false;
    engine::GameObject* burst = _purchaseBurst.Get();
    const engine::Camera* camera = engine::Camera::Main();
    if (burst && camera) {
        const engine::Transform& eye = camera->GetGameObject().GetTransform();
        // Thrown up and away from the viewer, so it rains back down across the road.
        const glm::quat up = glm::angleAxis(glm::radians(-60.0f), eye.Right()) * eye.Rotation();
        // With a _burstDistance of 10 the burst starts 10 units ahead of the camera and 1.5 below
        // its line of sight.
        engine::Instantiate(*burst, eye.Position() + eye.Forward() * _burstDistance - eye.Up() * 1.5f, up);
    }
}

void VehicleSelectionMenuUI::OnTick() {
    // A negative countdown means that no closing is due. Zero does not count as negative, so a
    // delay of 0 still closes the menu on the next tick.
    if (_closeCountdown < 0.0f) {
        return;
    }
    _closeCountdown -= engine::Time::DeltaTime();
    // Deactivating leads to OnDisable, which puts the countdown back to -1.
    if (_closeCountdown <= 0.0f) {
        GetGameObject().SetActive(false);
    }
}

void VehicleSelectionMenuUI::OnDestroy() {
    _back.Reset();
    _buy.Reset();
    _scoreUpdated.Reset();
}

// Deactivating is enough, as OnDisable does the rest. Pressing back during the countdown after a
// purchase therefore still throws the burst.
void VehicleSelectionMenuUI::Close() {
    GetGameObject().SetActive(false);
}

// Gives the first selected card in list order, or null when none is selected; callers must allow
// for null.
VehicleCardUI* VehicleSelectionMenuUI::SelectedCard() const {
    for (const engine::Ref<VehicleCardUI>& card : _vehicleCardUiList) {
        if (card && card->IsSelected()) {
            return card.Get();
        }
    }
    return nullptr;
}

void VehicleSelectionMenuUI::CardTapped(VehicleCardUI& card) {
    // Ownership is read again first, because another card for the same vehicle may have bought it.
    // An owned card is picked before the offer is drawn, so that the status can say it is
    // selected.
    if (card.RefreshOwnership()) {
        card.PickCar();
        ShowOffer(&card);
        return;
    }
    // Must be read before ShowOffer overwrites _offered. A second tap on the same card then raises
    // no preview, which would start the picture's transition over.
    const bool changed = _offered.Get() != &card;
    ShowOffer(&card);
    if (changed) {
        card.Preview();
    }
    // Runs on each tap, also a repeated one: at a price of 500 and a score of 350 the card refuses
    // and 150 is reported.
    if (card.Shortfall() > 0) {
        card.Refuse();
        Refused(card, card.Shortfall(), "short");
    }
}

void VehicleSelectionMenuUI::Buy() {
    VehicleCardUI* card = _offered.Get();
    // A second press of BUY while the menu waits to close ends here, since the vehicle is owned by
    // then.
    if (!card || !card->Vehicle() || card->RefreshOwnership()) {
        return;
    }
    // Taken before the attempt, so a refusal reports what was lacking when BUY was pressed.
    const int shortfall = card->Shortfall();
    switch (card->Purchase()) {
    case PurchaseResult::Bought: {
        VehiclePurchaseEventArgs args;
        args.vehicleSO.Reset(card->Vehicle());
        args.price = card->Vehicle()->vehiclePrice;
        args.outcome = "bought";
        // Nothing is thrown or closed yet: the menu stays up for the delay, and a negative delay
        // is raised to 0 because below 0 would mean no closing at all. The offer is redrawn before
        // the event, so listeners find the menu already showing the vehicle as owned.
        _burstPending = true;
        _closeCountdown = std::max(0.0f, _closeDelayAfterPurchase);
        RefreshOffer();
        OnPurchased.Raise(this, args);
        engine::InvokePersistentCalls(_onPurchased, *this, "_onPurchased");
        break;
    }
    case PurchaseResult::Short:
        card->Refuse();
        Refused(*card, shortfall, "short");
        break;
    case PurchaseResult::NotSaved:
        card->Refuse();
        // The shortfall is 0 because the score did cover the price; only the save failed.
        Refused(*card, 0, "not saved");
        // Written after the listeners have run, since a RefreshOffer set off by one of them would
        // replace this text. The next refresh does replace it.
        if (engine::Text* status = _offerStatus.Get()) {
            status->SetText("Could not save. Try again");
            status->SetColor(_shortColor);
        }
        break;
    case PurchaseResult::AlreadyOwned:
        break;
    }
}

// Tells code listeners first, then the persistent calls. A shortfall below 0, meaning score to
// spare, is reported as 0.
void VehicleSelectionMenuUI::Refused(VehicleCardUI& card, int shortfall, const char* outcome) {
    VehiclePurchaseEventArgs args;
    args.vehicleSO.Reset(card.Vehicle());
    args.price = card.Vehicle() ? card.Vehicle()->vehiclePrice : 0;
    args.shortfall = std::max(0, shortfall);
    args.outcome = outcome;
    OnPurchaseRefused.Raise(this, args);
    engine::InvokePersistentCalls(_onPurchaseRefused, *this, "_onPurchaseRefused");
}

void VehicleSelectionMenuUI::ShowOffer(VehicleCardUI* card) {
    _offered.Reset(card);
    RefreshOffer();
}

// Redraws the whole offer from _offered, which may be null, so it can be called at any time after
// a change. It uses the card's own ownership flag and does not read the store; CardTapped and Buy
// refresh that flag beforehand.
void VehicleSelectionMenuUI::RefreshOffer() {
    const VehicleCardUI* card = _offered.Get();
    const VehicleSO* vehicle = card ? card->Vehicle() : nullptr;
    const bool owned = card && card->IsUnlocked();
    if (engine::Text* name = _offerName.Get()) {
        name->SetText(vehicle ? vehicle->vehicleName : std::string());
    }
    if (engine::GameObject* row = _offerPriceRow.Get()) {
        row->SetActive(vehicle && !owned);
    }
    if (engine::Text* price = _offerPrice.Get()) {
        price->SetText(vehicle ? std::to_string(vehicle->vehiclePrice) : std::string());
    }
    const int shortfall = card ? card->Shortfall() : 0;
    if (engine::Text* status = _offerStatus.Get()) {
        if (!vehicle) {
            status->SetText("");
        } else if (owned) {
            status->SetText(card->IsSelected() ? "Selected: you drive it"
                                               : "Yours: tap its card to drive it");
        } else if (shortfall > 0) {
            status->SetText("Need " + std::to_string(shortfall) + " more");
        } else {
            status->SetText("Tap BUY to own it");
        }
        status->SetColor(vehicle && !owned && shortfall > 0 ? _shortColor : _statusColor);
    }
    // Hidden for an owned vehicle or none, but only disabled when the score is short. At a price
    // of 500, a score of 350 shows BUY greyed out of use, and a score of 500 makes the shortfall 0
    // and enables it.
    if (engine::Button* buy = _buyButton.Get()) {
        buy->GetGameObject().SetActive(vehicle && !owned);
        buy->SetInteractable(vehicle && !owned && shortfall <= 0);
    }
}

// Goes through the whole list instead of stopping at SelectedCard's first match, so a second
// selected card is not passed over.
void VehicleSelectionMenuUI::DeselectAllCards() {
    for (const engine::Ref<VehicleCardUI>& card : _vehicleCardUiList) {
        if (VehicleCardUI* c = card.Get()) {
            c->Deselect();
        }
    }
}

// _purchaseBurst is not required: without it a purchase closes the menu with no burst. The lower
// bound of _columns matches the one OnFirstFrame applies.
void VehicleSelectionMenuUI::Reflect(engine::TypeBuilder<VehicleSelectionMenuUI>& t) {
    t.Field("_container", &VehicleSelectionMenuUI::_container).Required();
    t.Field("_cardTemplate", &VehicleSelectionMenuUI::_cardTemplate).Required();
    t.Field("_backButton", &VehicleSelectionMenuUI::_backButton).Required();
    t.Field("_columns", &VehicleSelectionMenuUI::_columns).Range(1, 16);
    t.Field("_cardSpacing", &VehicleSelectionMenuUI::_cardSpacing);
    t.Field("_preview", &VehicleSelectionMenuUI::_preview).Required();
    t.Field("_offerName", &VehicleSelectionMenuUI::_offerName).Required();
    t.Field("_offerPriceRow", &VehicleSelectionMenuUI::_offerPriceRow).Required();
    t.Field("_offerPrice", &VehicleSelectionMenuUI::_offerPrice).Required();
    t.Field("_offerStatus", &VehicleSelectionMenuUI::_offerStatus).Required();
    t.Field("_buyButton", &VehicleSelectionMenuUI::_buyButton).Required();
    t.Field("_statusColor", &VehicleSelectionMenuUI::_statusColor);
    t.Field("_shortColor", &VehicleSelectionMenuUI::_shortColor);
    t.Field("_purchaseBurst", &VehicleSelectionMenuUI::_purchaseBurst);
    t.Field("_burstDistance", &VehicleSelectionMenuUI::_burstDistance).Range(0, 100);
    t.Field("_closeDelayAfterPurchase", &VehicleSelectionMenuUI::_closeDelayAfterPurchase).Range(0, 10);
    t.Field("_onPurchased", &VehicleSelectionMenuUI::_onPurchased);
    t.Field("_onPurchaseRefused", &VehicleSelectionMenuUI::_onPurchaseRefused);
}

CLEARWAY_REGISTER(VehicleSelectionMenuUI);
CLEARWAY_REGISTER(VehiclePurchaseEventArgs);
CLEARWAY_REGISTER_METHOD(VehicleSelectionMenuUI, Buy);
CLEARWAY_REGISTER_METHOD(VehicleSelectionMenuUI, Close);

} // namespace game
