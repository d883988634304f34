#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform;

/// Base of every drawn UI element: a colour and whether the element catches the pointer. A Graphic
/// needs a RectTransform on its object and adds one when it is missing.
class Graphic : public Component {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Graphic>& t);

    /// RGBA colour (alpha 0..1; tweens fade it).
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    /// True when the element takes part in pointer hit tests.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    /// A multiplier set by controls (a button's tint); not authored.
    const glm::vec4& Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }
    /// The colour to draw with: colour × tint.
    glm::vec4 DrawColor() const { return _color * _tint; }
    RectTransform* GetRectTransform() const { return _rect.Get(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _raycastTarget = true;
    glm::vec4 _tint{1.0f};

private:
    Ref<RectTransform> _rect;
};

} // namespace engine
