#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/ui/PointerEventData.h"
#include "game/player/VehicleClassSO.h"
#include "game/player/VehicleSO.h"

#include <glm/glm.hpp>

namespace engine {
class Image;
class Outline;
class Text;
} // namespace engine

namespace game {

class VehicleSelectionMenuUI;
class VehicleCardUI;

struct OnCardPickedEventArgs : engine::EventArgs {
    engine::Ref<VehicleSO> vehicleSO;
    static void Reflect(engine::TypeBuilder<OnCardPickedEventArgs>& t);
};

/// One card of the vehicle menu: picture, name and price; greyed while the score is below the
/// price; the first click on a locked card buys it, every click selects it.
class VehicleCardUI : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
public:
    /// Any card picked (bought or selected); makes the player's vehicle change.
    static inline engine::Event<VehicleCardUI, OnCardPickedEventArgs> OnCardPicked{"OnCardPicked"};

    engine::Ref<engine::Image> _cardBG;
    engine::Ref<engine::Image> _iconBG;
    engine::Ref<engine::Image> _vehicleIcon;
    float _disabledOpacity = 0.5f;
    engine::Ref<engine::Text> _vehicleNameText;
    engine::Ref<engine::Text> _vehiclePriceText;
    engine::Ref<engine::GameObject> _priceSection;
    engine::Ref<engine::Image> _overlay;
    float _overlayFadeValue = 0.3f;
    float _fadeDuration = 0.1f;
    float _shrinkScaleFactor = 0.9f;
    float _scaleDuration = 0.1f;

    /// Binds the card to a vehicle; picks it when it is the stored selection of the class in use.
    void SetVehicleSO(VehicleSO* vehicle);
    void Select();
    void Deselect();

    VehicleSO* Vehicle() const { return _vehicleSO.Get(); }
    bool IsUnlocked() const { return _isUnlocked; }
    bool IsDisabled() const { return _isDisabled; }
    bool IsSelected() const;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnPointerClick(const engine::PointerEventData& data) override;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<VehicleCardUI>& t);

    /// "VehicleUnlockStatus" + the vehicle's asset name.
    static std::string UnlockKey(const VehicleSO& vehicle);
    /// "SelectedVehicle" + the class's key text.
    static std::string SelectionKey(const VehicleClassSO& vehicleClass);

private:
    void PickCar();
    void CheckCardStatus();
    /// Takes ownership from the store, not from this card's own flag: another card for the same
    /// vehicle (a class that lists it twice) may have bought it. True when it is owned now.
    bool TakeOwnershipFromStore();
    void DisableCard();
    void EnableCard();
    void SetImagesAlpha(float alpha);
    void KillTweens();

    engine::Ref<VehicleSelectionMenuUI> _vehicleSelectionMenuUI;
    engine::Ref<VehicleSO> _vehicleSO;
    engine::Ref<engine::Outline> _outline;
    glm::vec3 _initialScale{1.0f};
    bool _isUnlocked = false;
    bool _isDisabled = false;
    engine::Subscription _scoreUpdated;
};

} // namespace game
