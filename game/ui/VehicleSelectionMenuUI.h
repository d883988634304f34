#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/event/PersistentCall.h"
#include "game/player/VehicleSO.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

class VehicleCardUI;
class VehiclePreviewUIConstruction;

/// A purchase made or refused in the vehicle menu.
struct VehiclePurchaseEventArgs : engine::EventArgs {
    engine::Ref<VehicleSO> vehicleSO;
    int price = 0;
    /// Coins still missing (refused for the score), else 0.
    int shortfall = 0;
    /// "bought", "short" (the score is below the price) or "not saved" (the store could not write it).
    std::string outcome;
    static void Reflect(engine::TypeBuilder<VehiclePurchaseEventArgs>& t);
};

/// The vehicle menu: one card per vehicle of the level's class, in catalogue order. It builds its
/// cards on its first frame (the stored selection's card picks itself there, which spawns the
/// player's model) and then hides until the open button shows it.
///
/// A tap on a card the player does not own shows that vehicle in the preview with its price and a
/// BUY button (greyed, with the coins still needed, when the score is short); only BUY spends. A
/// purchase plays a burst of confetti in front of the camera when the menu closes, so that it is
/// seen over the road rather than behind the menu's backing.
class VehicleSelectionMenuUI : public engine::Component {
public:
    /// A vehicle bought with BUY (after the store saved it).
    static inline engine::Event<VehicleSelectionMenuUI, VehiclePurchaseEventArgs> OnPurchased{"OnPurchased"};
    /// A tap that could not buy: BUY or a card while the score is short, or a purchase the store
    /// could not save.
    static inline engine::Event<VehicleSelectionMenuUI, VehiclePurchaseEventArgs> OnPurchaseRefused{
        "OnPurchaseRefused"};

    engine::Ref<engine::GameObject> _container;
    /// An active object carrying a VehicleCardUI; copied once per vehicle, never a card itself.
    engine::Ref<engine::GameObject> _cardTemplate;
    engine::Ref<engine::Button> _backButton;
    /// Cards are laid out in rows of `_columns`, each `_cardSpacing` (x right, y down) from the
    /// previous, starting at the template's own anchored position.
    int _columns = 2;
    glm::vec2 _cardSpacing{0.0f, 0.0f};

    /// The offer under the preview: the shown vehicle's name, the coin and price, a line of status
    /// ("Need 120 more") and BUY.
    engine::Ref<VehiclePreviewUIConstruction> _preview;
    engine::Ref<engine::Text> _offerName;
    engine::Ref<engine::GameObject> _offerPriceRow;
    engine::Ref<engine::Text> _offerPrice;
    engine::Ref<engine::Text> _offerStatus;
    engine::Ref<engine::Button> _buyButton;
    glm::vec4 _statusColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _shortColor{1.0f, 0.45f, 0.35f, 1.0f};
    /// Played in front of the main camera once the menu closes after a purchase.
    engine::Ref<engine::GameObject> _purchaseBurst;
    float _burstDistance = 6.0f;
    /// The menu closes itself this long after a purchase (the player sees the vehicle on the road).
    float _closeDelayAfterPurchase = 0.6f;
    /// Authored reactions (e.g. the sound manager's fanfare and its "no").
    std::vector<engine::PersistentCall> _onPurchased;
    std::vector<engine::PersistentCall> _onPurchaseRefused;

    /// Turns off the outline of every card.
    void DeselectAllCards();
    const std::vector<engine::Ref<VehicleCardUI>>& Cards() const { return _vehicleCardUiList; }

    /// A card's tap: an owned vehicle is selected; any other is shown with its offer, and one the
    /// score cannot pay also shakes and is refused.
    void CardTapped(VehicleCardUI& card);
    /// Buys the vehicle on offer when the score pays for it.
    void Buy();
    /// The card whose vehicle the offer shows (null before any tap).
    VehicleCardUI* OfferedCard() const { return _offered.Get(); }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTick() override;
    void OnDestroy() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<VehicleSelectionMenuUI>& t);

private:
    void ShowOffer(VehicleCardUI* card);
    void RefreshOffer();
    void Refused(VehicleCardUI& card, int shortfall, const char* outcome);
    VehicleCardUI* SelectedCard() const;

    std::vector<engine::Ref<VehicleCardUI>> _vehicleCardUiList;
    engine::Ref<VehicleCardUI> _offered;
    bool _burstPending = false;
    float _closeCountdown = -1.0f;
    engine::Subscription _back;
    engine::Subscription _buy;
    engine::Subscription _scoreUpdated;
};

} // namespace game
