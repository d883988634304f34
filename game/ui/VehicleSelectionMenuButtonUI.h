#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>

namespace engine {
class Button;
class Image;
} // namespace engine

namespace game {

/// The start screen's button that opens the vehicle menu. It shows the class's picture and, once
/// per installation, pulses as soon as a vehicle other than the default one is affordable. It
/// hides when the level starts.
class VehicleSelectionMenuButtonUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> _vehicleSelectionMenu;
    engine::Ref<engine::Image> _carImage;
    float _scaleFactor = 1.1f;
    float _scaleDuration = 0.5f;

    bool IsScaling() const { return _isScaling; }
    /// Shows the vehicle menu (also the start screen's picture of the chosen vehicle calls it).
    void OpenMenu();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<VehicleSelectionMenuButtonUI>& t);

private:
    void CheckPurchaseStatus();
    void ScaleEffect();
    void ResetButtonScale();

    engine::Ref<engine::Button> _button;
    glm::vec3 _initialScale{1.0f};
    bool _isScaling = false;
    engine::Subscription _click;
    engine::Subscription _levelStart;
};

} // namespace game
