#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

template <class C> class TypeBuilder;

/// The kinds of light the renderer draws.
enum class LightType { Directional = 0, Point = 1 };

/// A light on its object: a directional light shines along the object's forward (+Z); a point
/// light shines from its position up to `_range`.
class Light : public Component {
public:
    static void Reflect(TypeBuilder<Light>& t);

    LightType Type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    float Range() const { return _range; }
    void SetRange(float range) { _range = range; }
    bool Shadows() const { return _shadows; }
    void SetShadows(bool on) { _shadows = on; }
    /// The direction the light travels (the object's forward).
    glm::vec3 Direction() const;

private:
    LightType _type = LightType::Directional;
    glm::vec4 _color{1.0f};
    float _intensity = 1.0f;
    float _range = 10.0f;
    bool _shadows = true;
};

} // namespace engine
