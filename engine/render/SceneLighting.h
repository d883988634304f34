#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

template <class C> class TypeBuilder;

/// A scene's ambient light and distance fog, read by the renderer from the active instance (put
/// one on an object of each level scene).
class SceneLighting : public Component {
public:
    static void Reflect(TypeBuilder<SceneLighting>& t);

    /// The most recently enabled instance that is still enabled, or null.
    static SceneLighting* Active();

    const glm::vec4& AmbientColor() const { return _ambientColor; }
    void SetAmbientColor(const glm::vec4& color) { _ambientColor = color; }
    bool FogEnabled() const { return _fog; }
    void SetFogEnabled(bool on) { _fog = on; }
    const glm::vec4& FogColor() const { return _fogColor; }
    void SetFogColor(const glm::vec4& color) { _fogColor = color; }
    float FogStart() const { return _fogStart; }
    float FogEnd() const { return _fogEnd; }
    void SetFogRange(float start, float end);

    /// How much fog covers a point at `distance` from the camera: 0 before the fog start, 1 past
    /// its end, linear between; 0 everywhere when fog is off. An end at or before the start makes
    /// the fog a wall at the start.
    float FogFactor(float distance) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec4 _ambientColor{0.45f, 0.45f, 0.5f, 1.0f};
    bool _fog = false;
    glm::vec4 _fogColor{0.75f, 0.82f, 0.9f, 1.0f};
    float _fogStart = 30.0f;
    float _fogEnd = 120.0f;
};

} // namespace engine
