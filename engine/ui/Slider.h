#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/event/PersistentCall.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class RectTransform;

/// Which end of the slider's rectangle is the minimum.
enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

/// Argument of Slider::OnValueChanged.
struct SliderValueChangedArgs : EventArgs {
    float value = 0.0f; ///< the new value
};

/// A value between `_minValue` and `_maxValue` set by pressing or dragging along the slider's own
/// rectangle. Optional `_fillRect` (its anchor max follows the value along the slider's axis) and
/// `_handleRect` (both anchors follow it) show the value. `_wholeNumbers` rounds to integers.
/// If `_maxValue` is below `_minValue` the slider runs the other way.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Slider>& t);

    /// Raised whenever the value changes through SetValue or the pointer.
    Event<Slider, SliderValueChangedArgs> OnValueChanged{"OnValueChanged"};

    float Value() const { return _value; }
    /// Clamps (and rounds with `_wholeNumbers`) and notifies when the value changes; NaN is ignored.
    void SetValue(float value);
    /// The same without notifying.
    void SetValueWithoutNotify(float value);
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d) { _direction = d; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    /// The rectangle that fills up to the value, and the handle that sits at it (either may be null).
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);
    /// The value as 0..1 between min and max.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnCreate() override;
    bool OnValidate(std::string& problem) const override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const glm::vec2& position);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
    bool _interactable = true;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
    /// Authored reactions to a value change (after the listeners of OnValueChanged).
    std::vector<PersistentCall> _onValueChanged;
};

} // namespace engine
