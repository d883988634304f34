#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/event/PersistentCall.h"
#include "engine/ui/PointerEventData.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

class Graphic;

/// How a button shows that it is pressed or disabled.
enum class ButtonTransition { None = 0, ColorTint = 1, SpriteSwap = 2 };

/// A clickable UI control. A click (press and release on the button) raises OnClick and then runs
/// the authored `_onClick` calls, when the button is interactable and enabled. While pressed, the
/// target graphic (the Graphic on this object unless `_targetGraphic` says otherwise) is tinted
/// with `_pressedColor` or, for SpriteSwap, shows `_pressedSprite` (an Image target) and goes back
/// to `_normalSprite` (or the sprite it had) on release.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Button>& t);

    /// Raised on every click of an interactable button.
    Event<Button> OnClick{"OnClick"};

    /// Told of every click of every interactable button, before OnClick's subscribers, so that the
    /// game can give all its buttons one click sound without wiring each (and without a raise in
    /// the `--events` trace). One hook at a time; null removes it.
    using ClickHook = void (*)(Button& button, void* user);
    static void SetClickHook(ClickHook hook, void* user);
    /// Whether the click hook should stay quiet for this button: a control with a sound of its own.
    bool Silent() const { return _silent; }
    void SetSilent(bool silent) { _silent = silent; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    bool IsPressed() const { return _pressed; }
    ButtonTransition Transition() const { return _transition; }
    void SetTransition(ButtonTransition t) { _transition = t; }
    /// Sprites for SpriteSwap; an empty normal sprite means "the sprite the image had".
    void SetSprites(std::string normalSprite, std::string pressedSprite) {
        _normalSprite = std::move(normalSprite);
        _pressedSprite = std::move(pressedSprite);
    }
    /// Adds a plain callback run on click after the event's subscribers; returns its subscription.
    [[nodiscard]] Subscription AddListener(std::function<void()> listener);
    /// The authored calls.
    std::vector<PersistentCall>& OnClickCalls() { return _onClick; }
    /// Acts as if clicked (keyboard activation, tests).
    void Click();
    /// The graphic the pressed look is shown on: `_targetGraphic`, else the Graphic on this object.
    Graphic* TargetGraphic() const { return Target(); }
    void SetTargetGraphic(Graphic* graphic);

    bool OnValidate(std::string& problem) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    Graphic* Target() const;
    void ApplyVisual();

    bool _interactable = true;
    bool _silent = false;
    ButtonTransition _transition = ButtonTransition::ColorTint;
    Ref<Graphic> _targetGraphic;
    glm::vec4 _normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string _normalSprite;
    std::string _pressedSprite;
    std::vector<PersistentCall> _onClick;

    bool _pressed = false;
    std::string _spriteBeforePress;
};

} // namespace engine
