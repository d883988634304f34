/*
 * Clones the card template under the container, offsets each copy into a grid and binds it to a
 * vehicle, all on the first frame. Binding can already select a card, so the finished list is then
 * searched for a selected one, and an error is logged if there is none. Hiding the object comes
 * last, after the cards exist. The list filled here is also what DeselectAllCards walks. The back
 * button's listener is held from OnCreate until OnDestroy.
 */
#include "game/ui/VehicleSelectionMenuUI.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/logging/DebugUtils.h"
#include "game/player/VehicleManager.h"
#include "game/ui/VehicleCardUI.h"

#include <algorithm>

namespace game {

void VehicleSelectionMenuUI::OnCreate() {
    _vehicleCardUiList.clear();
    if (engine::Button* back = _backButton.Get()) {
        _back = back->AddListener([this] { GetGameObject().SetActive(false); });
    }
}

void VehicleSelectionMenuUI::OnFirstFrame() {
    const VehicleManager* manager = VehicleManager::Instance();
    // A missing manager and a missing list both end up as null here and share one error message.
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
                // The index counts the cards kept so far, not the vehicles visited, so a skipped
                // copy leaves no hole in the grid. With two columns, index 3 gives column 1, row
                // 1, which is one spacing right and one down.
                const int index = static_cast<int>(_vehicleCardUiList.size());
                // At least one column, since the modulo and the division below would otherwise
                // divide by zero.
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
    if (vehicles && manager) {
        bool picked = false;
        for (const engine::Ref<VehicleCardUI>& card : _vehicleCardUiList) {
            picked = picked || (card && card->IsSelected());
        }
        const VehicleClassSO* inUse = manager->GetCurrentVehicleClassSO();
        // The message needs the class for its preference key, so without a current class nothing
        // is logged.
        if (!picked && inUse) {
            // The level still plays: the player vehicle keeps the model and speed it was authored with.
            tools::DebugUtils::LogError("The stored vehicle selection \"" +
                                        engine::Prefs::GetString(VehicleCardUI::SelectionKey(*inUse)) +
                                        "\" of " + inUse->KeyText() +
                                        " picks no owned vehicle; nothing is picked");
        }
    }
    GetGameObject().SetActive(false);
}

void VehicleSelectionMenuUI::OnDestroy() {
    // The listener captures this component, so it is dropped along with it.
    _back.Reset();
}

void VehicleSelectionMenuUI::DeselectAllCards() {
    for (const engine::Ref<VehicleCardUI>& card : _vehicleCardUiList) {
        if (VehicleCardUI* c = card.Get()) {
            c->Deselect();
        }
    }
}

void VehicleSelectionMenuUI::Reflect(engine::TypeBuilder<VehicleSelectionMenuUI>& t) {
    t.Field("_container", &VehicleSelectionMenuUI::_container).Required();
    t.Field("_cardTemplate", &VehicleSelectionMenuUI::_cardTemplate).Required();
    t.Field("_backButton", &VehicleSelectionMenuUI::_backButton).Required();
    t.Field("_columns", &VehicleSelectionMenuUI::_columns).Range(1, 16);
    t.Field("_cardSpacing", &VehicleSelectionMenuUI::_cardSpacing);
}

CLEARWAY_REGISTER(VehicleSelectionMenuUI);

} // namespace game
