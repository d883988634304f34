/*
 * Keeps a slider's value inside its range and mirrors it in the anchors of the fill and handle
 * rectangles. A pointer position becomes a fraction along the slider's axis, then a value, and
 * goes through the same Set as changes made from code. Set constrains and stores the value, moves
 * the visuals and last of all notifies.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

CLEARWAY_REGISTER(Slider);

namespace {
const int s_enums = [] {
    RegisterEnum<SliderDirection>(
        "SliderDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    return 0;
}();
} // namespace

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("_minValue", &Slider::_minValue);
    t.Field("_maxValue", &Slider::_maxValue);
    t.Field("_value", &Slider::_value);
    t.Field("_wholeNumbers", &Slider::_wholeNumbers);
    t.Field("_direction", &Slider::_direction);
    t.Field("_interactable", &Slider::_interactable);
    t.Field("_fillRect", &Slider::_fillRect);
    t.Field("_handleRect", &Slider::_handleRect);
    t.Field("_onValueChanged", &Slider::_onValueChanged);
}

void Slider::OnCreate() {
    // A NaN value starts at _minValue, since clamping would let it through. Listeners are not told
    // of this adjustment.
    _value = Constrain(std::isnan(_value) ? _minValue : _value);
    UpdateVisuals();
}

float Slider::Constrain(float value) const {
    // Ordering the ends allows a reversed range, because std::clamp needs its low bound first.
    float lo = std::min(_minValue, _maxValue);
    float hi = std::max(_minValue, _maxValue);
    float v = std::clamp(value, lo, hi);
    if (_wholeNumbers) {
        // Rounding can step outside a fractional range, so the result is held to the whole numbers
        // within it: for 0.5 to 2.6, 2.6 rounds to 3 and comes back to 2.
        v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    }
    return v;
}

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) {
        return;
    }
    float v = Constrain(value);
    // Compared after constraining, so pushing past an end already reached notifies nobody.
    if (v == _value) {
        return;
    }
    _value = v;
    // The value and visuals are settled before handlers run, so a handler reading the slider sees
    // the new state.
    UpdateVisuals();
    if (notify) {
        SliderValueChangedArgs args;
        args.value = _value;
        OnValueChanged.Raise(this, args);
        InvokePersistentCalls(_onValueChanged, *this, "_onValueChanged");
    }
}

bool Slider::OnValidate(std::string& problem) const {
    problem = CheckPersistentCalls(_onValueChanged, "_onValueChanged");
    return problem.empty();
}

void Slider::SetFillRect(RectTransform* fill) {
    _fillRect.Reset(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    _handleRect.Reset(handle);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetRange(float minValue, float maxValue) {
    _minValue = minValue;
    _maxValue = maxValue;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    float span = _maxValue - _minValue;
    // A zero or infinite span has no usable fraction and counts as 0.
    if (span == 0.0f || !std::isfinite(span)) {
        return 0.0f;
    }
    // The signed span makes reversed ranges work: from 10 to 0, a value of 7.5 gives -2.5 / -10 =
    // 0.25.
    return std::clamp((_value - _minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) {
        return;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    SetValue(_minValue + (_maxValue - _minValue) * t);
}

void Slider::UpdateVisuals() {
    const int axis =
        (_direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft) ? 0 : 1;
    const bool reversed =
        _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    const float t = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        glm::vec2 aMin = fill->AnchorMin();
        glm::vec2 aMax = fill->AnchorMax();
        // Only the slider's axis is written; the other axis keeps its anchors. At t = 0.25 a
        // reversed fill spans 0.75 to 1 and its handle sits at 0.75.
        aMin[axis] = reversed ? 1.0f - t : 0.0f;
        aMax[axis] = reversed ? 1.0f : t;
        fill->SetAnchorMin(aMin);
        fill->SetAnchorMax(aMax);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        glm::vec2 aMin = handle->AnchorMin();
        glm::vec2 aMax = handle->AnchorMax();
        aMin[axis] = aMax[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchorMin(aMin);
        handle->SetAnchorMax(aMax);
    }
}

void Slider::SetFromPointer(const glm::vec2& position) {
    if (!_interactable) {
        return;
    }
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) {
        return;
    }
    const int axis =
        (_direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft) ? 0 : 1;
    const float lo = rt->ScreenMin()[axis];
    const float length = rt->ScreenMax()[axis] - lo;
    // Both corners start at 0, so a pointer event before the first layout ends here instead of
    // dividing by zero.
    if (!(length > 0.0f)) {
        return;
    }
    // A drag may leave the rectangle, so the fraction stops at the ends. Between pixels 100 and
    // 300, a pointer at 150 gives 0.25, or 0.75 once reversed.
    float t = std::clamp((position[axis] - lo) / length, 0.0f, 1.0f);
    if (_direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom) {
        t = 1.0f - t;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    SetFromPointer(data.position);
}

} // namespace engine
