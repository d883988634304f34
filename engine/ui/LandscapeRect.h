#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

/// A second placement for a UI element, used while the screen is wider than it is tall. A layout
/// authored for a phone held upright stacks its panels from top to bottom; turned sideways the
/// same anchors squash them into the short height, so an element that must move elsewhere (a
/// preview beside its list instead of above it, a dashboard docked in a corner) says where here.
/// The fields mean what the RectTransform's fields of the same names mean; the RectTransform's own
/// stay the portrait placement, so code that moves an element keeps moving its portrait place:
/// give this only to elements that code does not move.
class LandscapeRect final : public Component {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<LandscapeRect>& t);

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    /// Sideways the element and its children are drawn this much larger (or smaller) about its
    /// pivot: the transform's own scale, as it was when this was enabled, times this.
    float _scale = 1.0f;

    /// Sets the element's transform scale for the orientation (called by the canvas layout).
    void ApplyScale(bool landscape);

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec2 _uprightScale{1.0f};
};

} // namespace engine
