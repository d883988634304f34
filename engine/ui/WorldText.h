#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {

/// A text label placed in the 3D world at its object's transform (facing along the object's +Z).
/// `_size` is the height of a line in world units.
class WorldText : public Component {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<WorldText>& t);

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    float Size() const { return _size; }
    void SetSize(float size) { _size = size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    const std::string& Font() const { return _font; }

private:
    std::string _text;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    float _size = 1.0f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    std::string _font = "DejaVuSans";
};

} // namespace engine
