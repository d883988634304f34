/*
 * Animates the menu's vehicle picture when a card is picked or previewed. Both events lead to
 * Change, which notes the new sprite and arms a countdown; OnTick then drives the material's
 * progress from 1 to 0, UpdateImage swaps the sprite at the bottom, and a second countdown runs
 * back up to 1. _canToggleAppearance keeps the ticks going and _isDisappearing tells the two
 * halves apart.
 */
#include "game/ui/VehiclePreviewUIConstruction.h"

#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "foundation/logging/DebugUtils.h"
#include "game/ui/VehicleCardUI.h"

#include <algorithm>

namespace game {

engine::Material* PreviewMaterialOf(const engine::Image* image) {
    engine::World* world = engine::World::Current();
    if (!image || !world || image->Material().empty()) {
        return nullptr;
    }
    return world->Assets().Load<engine::Material>(image->Material());
}

// Turns time left into progress: with 0.3 s in all and 0.075 s left, t is 0.75, so a run from 1 to
// 0 gives 0.25. A zero duration counts as finished instead of dividing by zero.
float PreviewLerp(float from, float to, float remaining, float duration) {
    float t = duration > 0.0f ? 1.0f - remaining / duration : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

int VehiclePreviewUIConstruction::ProgressId() {
    static const int id = engine::Material::PropertyToId("_Progress");
    return id;
}

void VehiclePreviewUIConstruction::OnCreate() {
    _material.Reset(PreviewMaterialOf(_previewImage.Get()));
    if (!_material) {
        tools::DebugUtils::LogError("The preview image of " + GetGameObject().Name() +
                                    " has no material with _Progress");
    }
}

void VehiclePreviewUIConstruction::OnEnable() {
    _cardPicked = VehicleCardUI::OnCardPicked.Subscribe(
        [this](VehicleCardUI*, const OnCardPickedEventArgs& args) { Change(args); });
    _cardPreviewed = VehicleCardUI::OnCardPreviewed.Subscribe(
        [this](VehicleCardUI*, const OnCardPickedEventArgs& args) { Change(args); });
}

void VehiclePreviewUIConstruction::Change(const OnCardPickedEventArgs& args) {
    const VehicleSO* vehicle = args.vehicleSO.Get();
    _newSprite = vehicle ? vehicle->SpritePath() : std::string();
    const engine::Image* image = _previewImage.Get();
    if (image && image->Sprite().empty()) {
        // Nothing shown yet (the menu's first pick): there is nothing to take apart, so
        // the new picture builds up at once.
        UpdateImage();
        return;
    }
    // A change that comes before the swap restarts this countdown and has already replaced
    // _newSprite, so only the latest picture is built up.
    _isDisappearing = true;
    _currentDuration = _duration;
    _startValue = 1.0f;
    _endValue = 0.0f;
    _canToggleAppearance = true;
}

void VehiclePreviewUIConstruction::ShowAtOnce(const std::string& sprite) {
    _newSprite = sprite;
    if (engine::Image* image = _previewImage.Get()) {
        image->SetSprite(sprite);
    }
    // Both flags are cleared so that a swap still waiting cannot run on a later tick. Progress
    // goes to 1 because a cut-off transition may have left the material partly taken apart.
    _isDisappearing = false;
    _canToggleAppearance = false;
    if (engine::Material* material = _material.Get()) {
        material->SetFloat(ProgressId(), 1.0f);
    }
}

void VehiclePreviewUIConstruction::OnDisable() {
    _cardPicked.Reset();
    _cardPreviewed.Reset();
}

void VehiclePreviewUIConstruction::OnTick() {
    if (_canToggleAppearance) {
        ToggleAppearance();
    }
}

void VehiclePreviewUIConstruction::ToggleAppearance() {
    float value;
    if (_currentDuration > 0.0f) {
        value = PreviewLerp(_startValue, _endValue, _currentDuration, _duration);
        _currentDuration -= engine::Time::DeltaTime();
    } else {
        // _endValue is copied and the flag cleared before UpdateImage, which overwrites the first
        // for the build-up half and sets the second again. With a _duration of 0 each half ends on
        // its first tick: 0 with the swap, then 1.
        value = _endValue;
        _canToggleAppearance = false;
        if (_isDisappearing) {
            UpdateImage();
        }
    }
    if (engine::Material* material = _material.Get()) {
        material->SetFloat(ProgressId(), value);
    }
}

void VehiclePreviewUIConstruction::UpdateImage() {
    if (engine::Image* image = _previewImage.Get()) {
        image->SetSprite(_newSprite);
    }
    _isDisappearing = false;
    _currentDuration = _duration;
    _startValue = 0.0f;
    _endValue = 1.0f;
    _canToggleAppearance = true;
}

void VehiclePreviewUIConstruction::Reflect(engine::TypeBuilder<VehiclePreviewUIConstruction>& t) {
    t.Field("_previewImage", &VehiclePreviewUIConstruction::_previewImage).Required();
    t.Field("_duration", &VehiclePreviewUIConstruction::_duration).Range(0, 10);
}

CLEARWAY_REGISTER(VehiclePreviewUIConstruction);

} // namespace game
