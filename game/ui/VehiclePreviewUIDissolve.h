#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/render/Material.h"

#include <string>

namespace engine {
class Image;
}

namespace game {

/// The menu's large vehicle picture, changed by swapping in the new one fully dissolved and running the
/// "_DissolveAmount" property of the image's material from 1 down to 0.
class VehiclePreviewUIDissolve : public engine::Component {
public:
    engine::Ref<engine::Image> _previewImage;
    float _duration = 0.5f;

    bool IsRunning() const { return _canAppear; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<VehiclePreviewUIDissolve>& t);

private:
    void UpdateImage(const std::string& sprite);
    void Appear();

    static int DissolveAmountId();

    engine::Ref<engine::Material> _material;
    float _currentDuration = 0.0f;
    bool _canAppear = false;
    engine::Subscription _cardPicked;
};

} // namespace game
