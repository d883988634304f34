#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

/// Draws the Graphic on its object again behind itself, offset by ±`_effectDistance` (reference
/// units) in the four diagonal directions in `_effectColor`, to outline it. Switched with the
/// component's enabled flag. With `_useGraphicAlpha` the outline fades with the graphic.
class Outline : public Component {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Outline>& t);

    const glm::vec4& EffectColor() const { return _effectColor; }
    void SetEffectColor(const glm::vec4& c) { _effectColor = c; }
    const glm::vec2& EffectDistance() const { return _effectDistance; }
    void SetEffectDistance(const glm::vec2& d) { _effectDistance = d; }
    bool UseGraphicAlpha() const { return _useGraphicAlpha; }

private:
    glm::vec4 _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 _effectDistance{1.0f, -1.0f};
    bool _useGraphicAlpha = true;
};

} // namespace engine
