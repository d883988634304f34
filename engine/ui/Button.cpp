/*
 * Turns pointer events into a pressed state, a matching look on a graphic, and click
 * notifications. Methods that change _interactable or _pressed do so before calling ApplyVisual,
 * which picks the look from those flags. Clicks take a separate path through Click, which ignores
 * _pressed, so calling it from code has the same effect as a pointer click. The click hook is
 * shared by all buttons, while listeners and authored calls belong to one button.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

CLEARWAY_REGISTER(Button);

namespace {
const int s_enums = [] {
    RegisterEnum<ButtonTransition>("ButtonTransition", {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}});
    return 0;
}();
} // namespace

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("_interactable", &Button::_interactable);
    t.Field("_transition", &Button::_transition);
    t.Field("_targetGraphic", &Button::_targetGraphic);
    t.Field("_normalColor", &Button::_normalColor);
    t.Field("_pressedColor", &Button::_pressedColor);
    t.Field("_disabledColor", &Button::_disabledColor);
    t.Field("_normalSprite", &Button::_normalSprite);
    t.Field("_pressedSprite", &Button::_pressedSprite);
    t.Field("_onClick", &Button::_onClick);
    t.Field("_silent", &Button::_silent);
}

// Authored calls are checked once the scene is built, so a misspelt method shows up at load time
// rather than at the first click.
bool Button::OnValidate(std::string& problem) const {
    problem = CheckPersistentCalls(_onClick, "_onClick");
    return problem.empty();
}

void Button::OnCreate() {
    ValidatePersistentCalls(_onClick, *this, "_onClick");
}

void Button::OnEnable() {
    ApplyVisual();
}

// Clears the press first; otherwise OnEnable would later draw the button as still held.
void Button::OnDisable() {
    _pressed = false;
    ApplyVisual();
}

Graphic* Button::Target() const {
    if (Graphic* g = _targetGraphic.Get()) {
        return g;
    }
    // The fallback is looked up on each call and not stored in _targetGraphic.
    return GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    _targetGraphic.Reset(graphic);
}

void Button::SetInteractable(bool on) {
    _interactable = on;
    if (!on) {
        _pressed = false;
    }
    ApplyVisual();
}

void Button::ApplyVisual() {
    Graphic* g = Target();
    if (!g) {
        return;
    }
    switch (_transition) {
    case ButtonTransition::None:
        break;
    case ButtonTransition::ColorTint:
        // Disabled wins over pressed, and pressed over normal.
        g->SetTint(!_interactable ? _disabledColor : _pressed ? _pressedColor : _normalColor);
        break;
    case ButtonTransition::SpriteSwap:
        if (auto* image = dynamic_cast<Image*>(g)) {
            if (_pressed && !_pressedSprite.empty()) {
                // ApplyVisual can run again during one press, when the image already shows the
                // pressed sprite. Saving it then would lose the sprite to go back to.
                if (image->Sprite() != _pressedSprite) {
                    _spriteBeforePress = image->Sprite();
                }
                image->SetSprite(_pressedSprite);
            } else if (!_pressed && image->Sprite() == _pressedSprite && !_pressedSprite.empty()) {
                image->SetSprite(_normalSprite.empty() ? _spriteBeforePress : _normalSprite);
            }
        }
        break;
    }
}

Subscription Button::AddListener(std::function<void()> listener) {
    return OnClick.Subscribe([fn = std::move(listener)](Button*, const EventArgs&) { fn(); });
}

namespace {
Button::ClickHook s_clickHook = nullptr;
void* s_clickHookUser = nullptr;
} // namespace

void Button::SetClickHook(ClickHook hook, void* user) {
    s_clickHook = hook;
    s_clickHookUser = hook ? user : nullptr;
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) {
        return;
    }
    // The hook runs before the listeners, and the authored calls come last. A refused click
    // reaches none of them.
    if (s_clickHook) {
        s_clickHook(*this, s_clickHookUser);
    }
    OnClick.Raise(this);
    InvokePersistentCalls(_onClick, *this, "_onClick");
}

void Button::OnPointerDown(const PointerEventData&) {
    if (_interactable) {
        _pressed = true;
        ApplyVisual();
    }
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyVisual();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

} // namespace engine
