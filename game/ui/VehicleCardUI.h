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

/// What a purchase came to: bought, or why not.
enum class PurchaseResult { Bought, AlreadyOwned, Short, NotSaved };

/// One card of the vehicle menu: picture, name and price; greyed while the score is below the
/// price. A tap on an owned card selects it; a tap on any other card only shows it in the menu's
/// preview (nothing is spent until the menu's BUY, which calls Purchase).
class VehicleCardUI : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
public:
    /// Any card picked (bought or selected); makes the player's vehicle change.
    static inline engine::Event<VehicleCardUI, OnCardPickedEventArgs> OnCardPicked{"OnCardPicked"};
    /// A card shown in the menu's preview without being picked (a vehicle not owned yet).
    static inline engine::Event<VehicleCardUI, OnCardPickedEventArgs> OnCardPreviewed{"OnCardPreviewed"};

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
    /// The refusal of a tap on a card the score cannot pay: a sideways shake and a red flash.
    float _shakeDistance = 18.0f;
    float _shakeDuration = 0.05f;
    glm::vec4 _refusedFlash{0.85f, 0.1f, 0.1f, 0.45f};

    /// Binds the card to a vehicle; picks it when it is the stored selection of the class in use.
    void SetVehicleSO(VehicleSO* vehicle);
    void Select();
    void Deselect();

    VehicleSO* Vehicle() const { return _vehicleSO.Get(); }
    bool IsUnlocked() const { return _isUnlocked; }
    bool IsDisabled() const { return _isDisabled; }
    bool IsSelected() const;
    bool IsShaking() const { return _isShaking; }
    /// The price less the score: what the player still needs (0 or less when affordable).
    int Shortfall() const;
    /// Re-reads ownership from the store; true when the vehicle is owned.
    bool RefreshOwnership();
    /// Selects an owned vehicle: outlines this card, stores the selection, raises OnCardPicked.
    /// Does nothing for a vehicle not owned.
    void PickCar();
    /// Raises OnCardPreviewed.
    void Preview();
    /// Buys the vehicle when the score pays for it: marks it owned, lowers the score and selects
    /// it, all in one frame, then saves the store at once. When that save fails the purchase is
    /// undone (score, ownership and selection as they were) so that nothing is spent that a restart
    /// would not keep.
    PurchaseResult Purchase();
    /// The visible "no" of a tap that cannot buy.
    void Refuse();

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnPointerClick(const engine::PointerEventData& data) override;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<VehicleCardUI>& t);

    /// "VehicleUnlockStatus" + the vehicle's asset name.
    static std::string UnlockKey(const VehicleSO& vehicle);
    /// "SelectedVehicle" + the class's key text.
    static std::string SelectionKey(const VehicleClassSO& vehicleClass);

private:
    void CheckCardStatus();
    /// Takes ownership from the store, not from this card's own flag: another card for the same
    /// vehicle (a class that lists it twice) may have bought it. True when it is owned now.
    bool TakeOwnershipFromStore();
    void DisableCard();
    void EnableCard();
    void SetImagesAlpha(float alpha);
    void KillTweens();
    void EndShake();

    engine::Ref<VehicleSelectionMenuUI> _vehicleSelectionMenuUI;
    engine::Ref<VehicleSO> _vehicleSO;
    engine::Ref<engine::Outline> _outline;
    glm::vec3 _initialScale{1.0f};
    glm::vec2 _restPosition{0.0f};
    glm::vec4 _overlayColor{0.0f};
    bool _isShaking = false;
    bool _isUnlocked = false;
    bool _isDisabled = false;
    engine::Subscription _scoreUpdated;
};

} // namespace game
