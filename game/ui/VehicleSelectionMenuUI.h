#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Button;
}

namespace game {

class VehicleCardUI;

/// The vehicle menu: one card per vehicle of the level's class, in catalogue order. It builds its
/// cards on its first frame (the stored selection's card picks itself there, which spawns the
/// player's model) and then hides until the open button shows it.
class VehicleSelectionMenuUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> _container;
    /// An active object carrying a VehicleCardUI; copied once per vehicle, never a card itself.
    engine::Ref<engine::GameObject> _cardTemplate;
    engine::Ref<engine::Button> _backButton;
    /// Cards are laid out in rows of `_columns`, each `_cardSpacing` (x right, y down) from the
    /// previous, starting at the template's own anchored position.
    int _columns = 2;
    glm::vec2 _cardSpacing{0.0f, 0.0f};

    /// Turns off the outline of every card.
    void DeselectAllCards();
    const std::vector<engine::Ref<VehicleCardUI>>& Cards() const { return _vehicleCardUiList; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<VehicleSelectionMenuUI>& t);

private:
    std::vector<engine::Ref<VehicleCardUI>> _vehicleCardUiList;
    engine::Subscription _back;
};

} // namespace game
