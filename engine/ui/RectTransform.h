#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Canvas;
class Graphic;
class LandscapeRect;

/// The rectangle of a UI element, anchored in its parent's rectangle. All fields are in the
/// canvas's reference units (1080×1920 by default); the canvas's layout turns them into screen
/// pixels.
///
/// The anchors are fractions of the parent rectangle; `sizeDelta` is the size beyond the anchors'
/// span (the whole size when both anchors coincide); `anchoredPosition` places the pivot relative
/// to the anchors' reference point (the anchors' span interpolated at the pivot). The layout also
/// writes the element's local position (its pivot in the parent's units), so Transform::Position()
/// of an element is its pivot in screen pixels. The transform's local scale scales the element and
/// its children about its pivot; rotation is ignored by the layout and by hit tests, and the
/// renderer draws a turned element turned about its pivot (its children keep their places).
class RectTransform final : public Component {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<RectTransform>& t);

    const glm::vec2& AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const glm::vec2& v) { _anchorMin = v; }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const glm::vec2& v) { _anchorMax = v; }
    const glm::vec2& Pivot() const { return _pivot; }
    void SetPivot(const glm::vec2& v) { _pivot = v; }
    const glm::vec2& AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(const glm::vec2& v) { _anchoredPosition = v; }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const glm::vec2& v) { _sizeDelta = v; }

    /// Screen rectangle in pixels from the last layout: min corner and max corner.
    const glm::vec2& ScreenMin() const { return _screenMin; }
    const glm::vec2& ScreenMax() const { return _screenMax; }
    glm::vec2 ScreenSize() const { return _screenMax - _screenMin; }
    /// Size in reference units (unscaled by the element's own transform), from the last layout.
    const glm::vec2& RectSize() const { return _size; }
    /// True when the screen point lies inside the last layout's rectangle (edges included).
    bool ContainsScreenPoint(const glm::vec2& p) const {
        return p.x >= _screenMin.x && p.x <= _screenMax.x && p.y >= _screenMin.y && p.y <= _screenMax.y;
    }
    /// The Graphic on this object, if any.
    Graphic* GetGraphic() const { return _graphic; }

private:
    friend class Canvas;
    friend class Graphic;
    friend class LandscapeRect;

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};

    // Results of the last layout. The element's frame: screen = _offset + _scale * local, with the
    // pivot at local (0, 0); its rectangle spans [_localMin, _localMin + _size].
    glm::vec2 _screenMin{0.0f};
    glm::vec2 _screenMax{0.0f};
    glm::vec2 _size{0.0f};
    glm::vec2 _localMin{0.0f};
    glm::vec2 _offset{0.0f};
    glm::vec2 _scale{1.0f};

    Graphic* _graphic = nullptr;         // set by the Graphic while it is enabled (same object)
    Canvas* _rootOf = nullptr;           // set while a Canvas on this object is enabled
    LandscapeRect* _landscape = nullptr; // set while a LandscapeRect on this object is enabled
};

} // namespace engine
