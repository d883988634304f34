#include "game/controls/UIPushButtonOld.h"

#include "engine/event/MethodRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

void UIPushButtonOld::OnCreate() {
    _button = GetComponent<engine::Button>();
    if (auto* button = _button.Get()) {
        _click = button->AddListener([this] { OnPushButtonClicked.Raise(this); });
    }
}

void UIPushButtonOld::Clicked() {
    if (auto* image = GetComponent<engine::Image>()) {
        image->SetSprite(_clickedSprite);
    }
}

void UIPushButtonOld::Released() {
    if (auto* image = GetComponent<engine::Image>()) {
        image->SetSprite(_defaultSprite);
    }
}

void UIPushButtonOld::Reflect(engine::TypeBuilder<UIPushButtonOld>& t) {
    t.Field("_defaultSprite", &UIPushButtonOld::_defaultSprite);
    t.Field("_clickedSprite", &UIPushButtonOld::_clickedSprite);
}

CLEARWAY_REGISTER(UIPushButtonOld);
CLEARWAY_REGISTER_METHOD(UIPushButtonOld, Clicked);
CLEARWAY_REGISTER_METHOD(UIPushButtonOld, Released);

} // namespace game
