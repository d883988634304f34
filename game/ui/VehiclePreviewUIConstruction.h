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

struct OnCardPickedEventArgs;
class VehicleCardUI;

/// The menu's large vehicle picture, changed by taking the old one apart and building the new one
/// up through the "_Progress" property of the image's material (1 → 0, swap, 0 → 1), for a card
/// picked or only previewed.
class VehiclePreviewUIConstruction : public engine::Component {
public:
    engine::Ref<engine::Image> _previewImage;
    float _duration = 0.3f;

    bool IsRunning() const { return _canToggleAppearance; }
    bool IsDisappearing() const { return _isDisappearing; }
    /// Shows `sprite` whole at once (no transition), e.g. when the menu closes on a vehicle only
    /// looked at.
    void ShowAtOnce(const std::string& sprite);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<VehiclePreviewUIConstruction>& t);

private:
    void ToggleAppearance();
    void UpdateImage();
    void Change(const OnCardPickedEventArgs& args);

    static int ProgressId();

    engine::Ref<engine::Material> _material;
    std::string _newSprite;
    float _startValue = 0.0f;
    float _endValue = 0.0f;
    bool _isDisappearing = false;
    float _currentDuration = 0.0f;
    bool _canToggleAppearance = false;
    engine::Subscription _cardPicked;
    engine::Subscription _cardPreviewed;
};

/// The material an image draws with, loaded through the world's assets (null without one).
engine::Material* PreviewMaterialOf(const engine::Image* image);
/// Linear from `from` to `to` as a countdown of `duration` runs down to `remaining` (clamped).
float PreviewLerp(float from, float to, float remaining, float duration);

} // namespace game
