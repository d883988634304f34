/*
 * Drives the button that opens the vehicle menu: class picture, click handling and a pulse that
 * hints at something to buy. OnCreate records the resting scale, which the pulse grows from and
 * ResetButtonScale returns to, so it must run before OnFirstFrame can start the pulse. The hint
 * hangs on a stored flag: CheckPurchaseStatus runs only while it is 0 and sets it to 1 when it
 * starts the pulse. Opening the menu or destroying the component ends the pulse.
 */
#include "game/ui/VehicleSelectionMenuButtonUI.h"

#include "engine/event/MethodRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/logging/DebugUtils.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/GameManager.h"
#include "game/goal/PlayerScore.h"
#include "game/player/VehicleManager.h"

namespace game {

void VehicleSelectionMenuButtonUI::OnCreate() {
    _button.Reset(GetGameObject().GetComponent<engine::Button>());
    if (engine::Button* button = _button.Get()) {
        _click = button->AddListener([this] { OpenMenu(); });
    }
    _initialScale = GetTransform().LocalScale();
}

void VehicleSelectionMenuButtonUI::OnFirstFrame() {
    const VehicleManager* manager = VehicleManager::Instance();
    if (engine::Image* image = _carImage.Get()) {
        const VehicleClassSO* inUse = manager ? manager->GetCurrentVehicleClassSO() : nullptr;
        const engine::Texture* sprite = inUse ? inUse->vehicleClassSprite.Get() : nullptr;
        if (sprite) {
            image->SetSprite(sprite->AssetPath());
        }
    }
    if (engine::Prefs::GetInt(ConstUtils::SHOP_HINT_STATUS, 0) == 0) {
        CheckPurchaseStatus();
    }
    if (GameManager* gm = GameManager::Instance(); tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
        _levelStart = gm->OnLevelStart.Subscribe(
            [this](GameManager*, const engine::EventArgs&) { GetGameObject().SetActive(false); });
    }
}

// The pulse loops without end on this object's transform and both callbacks capture this, so the
// tween is killed and the subscriptions are dropped here.
void VehicleSelectionMenuButtonUI::OnDestroy() {
    if (_isScaling) {
        ResetButtonScale();
    }
    _levelStart.Reset();
    _click.Reset();
}

void VehicleSelectionMenuButtonUI::CheckPurchaseStatus() {
    const VehicleManager* manager = VehicleManager::Instance();
    const std::vector<engine::Ref<VehicleSO>>* vehicles = manager ? manager->GetVehicleSOList() : nullptr;
    if (!vehicles) {
        tools::DebugUtils::LogError("No vehicle of the selected class found");
        return;
    }
    const PlayerScore* score = PlayerScore::Instance();
    const int total = score ? score->GetScore() : 0;
    // manager is not null here: without it vehicles would be null and the method would have
    // returned.
    const VehicleSO* defaultVehicle = manager->GetDefaultVehicleSO();
    for (const engine::Ref<VehicleSO>& handle : *vehicles) {
        const VehicleSO* vehicle = handle.Get();
        // The default vehicle is left out: priced at 0, it would pass the test below at a score of
        // 0 and use up the hint.
        if (!vehicle || vehicle == defaultVehicle) {
            continue;
        }
        // A price equal to the score counts: 500 passes at a score of 500, 501 does not. The first
        // match is enough.
        if (vehicle->vehiclePrice <= total) {
            engine::Prefs::SetInt(ConstUtils::SHOP_HINT_STATUS, 1);
            ScaleEffect();
            return;
        }
    }
}

void VehicleSelectionMenuButtonUI::ScaleEffect() {
    // With a resting scale of 1, a factor of 1.1 and 0.5 s, the button grows to 1.1 and is back at
    // 1 once a second.
    engine::Tweens::ScaleLocal(GetTransform(), _initialScale * _scaleFactor, _scaleDuration)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
    _isScaling = true;
}

void VehicleSelectionMenuButtonUI::ResetButtonScale() {
    // Killed first, since a running tween would write over the restored scale on its next step.
    engine::Tweens::Kill(GetTransform());
    GetTransform().SetLocalScale(_initialScale);
}

void VehicleSelectionMenuButtonUI::OpenMenu() {
    if (engine::GameObject* menu = _vehicleSelectionMenu.Get()) {
        menu->SetActive(true);
    }
    if (_isScaling) {
        ResetButtonScale();
    }
}

void VehicleSelectionMenuButtonUI::Reflect(engine::TypeBuilder<VehicleSelectionMenuButtonUI>& t) {
    t.Field("_vehicleSelectionMenu", &VehicleSelectionMenuButtonUI::_vehicleSelectionMenu).Required();
    t.Field("_carImage", &VehicleSelectionMenuButtonUI::_carImage);
    t.Field("_scaleFactor", &VehicleSelectionMenuButtonUI::_scaleFactor).Range(0, 10);
    t.Field("_scaleDuration", &VehicleSelectionMenuButtonUI::_scaleDuration).Range(0, 10);
}

CLEARWAY_REGISTER(VehicleSelectionMenuButtonUI);
CLEARWAY_REGISTER_METHOD(VehicleSelectionMenuButtonUI, OpenMenu);

} // namespace game
