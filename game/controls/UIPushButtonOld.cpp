/*
 * Keeps two paths apart: the UI button's click raises the shared event, while Clicked and Released
 * only change how the cap looks. A pressed flag pairs those two, so that each visible press is
 * undone once.
 */
#include "game/controls/UIPushButtonOld.h"

#include "engine/event/MethodRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIPushButtonOld::OnCreate() {
    _button = GetComponent<engine::Button>();
    if (auto* button = _button.Get()) {
        // The listener captures this, so its subscription is held in the component and ends with
        // it.
        _click = button->AddListener([this] { OnPushButtonClicked.Raise(this); });
    }
}

engine::Graphic* UIPushButtonOld::Cap() const {
    if (auto* button = _button.Get()) {
        return button->TargetGraphic();
    }
    // Without a button, the graphic on this same object serves as the cap.
    return GetComponent<engine::Graphic>();
}

void UIPushButtonOld::Clicked() {
    engine::Graphic* cap = Cap();
    // A repeated press must stop here, or the lowered position would be saved as the rest
    // position. With rest y 10 and depth 4, the cap sits at 6, and a second pass would store 6.
    if (!cap || _shownPressed) {
        return;
    }
    _shownPressed = true;
    // An empty clicked sprite means the picture is not swapped, and Released makes the same test;
    // the cap still moves.
    if (auto* image = dynamic_cast<engine::Image*>(cap); image && !_clickedSprite.empty()) {
        image->SetSprite(_clickedSprite);
    }
    if (engine::RectTransform* rect = cap->GetRectTransform()) {
        _capRestPosition = rect->AnchoredPosition();
        rect->SetAnchoredPosition(_capRestPosition - glm::vec2(0.0f, _pressDepth));
    }
}

void UIPushButtonOld::Released() {
    engine::Graphic* cap = Cap();
    // Calls without a shown press do nothing, so _capRestPosition is never used before Clicked has
    // filled it.
    if (!cap || !_shownPressed) {
        return;
    }
    _shownPressed = false;
    if (auto* image = dynamic_cast<engine::Image*>(cap); image && !_clickedSprite.empty()) {
        image->SetSprite(_defaultSprite);
    }
    if (engine::RectTransform* rect = cap->GetRectTransform()) {
        rect->SetAnchoredPosition(_capRestPosition);
    }
}

void UIPushButtonOld::OnDisable() {
    // A dashboard hidden mid-press (the level ends) comes back with its cap up.
    Released();
}

void UIPushButtonOld::Reflect(engine::TypeBuilder<UIPushButtonOld>& t) {
    t.Field("_defaultSprite", &UIPushButtonOld::_defaultSprite);
    t.Field("_clickedSprite", &UIPushButtonOld::_clickedSprite);
    t.Field("_pressDepth", &UIPushButtonOld::_pressDepth).Range(0.0f, 200.0f);
}

CLEARWAY_REGISTER(UIPushButtonOld);
CLEARWAY_REGISTER_METHOD(UIPushButtonOld, Clicked);
CLEARWAY_REGISTER_METHOD(UIPushButtonOld, Released);

} // namespace game
