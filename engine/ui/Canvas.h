#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

class RectTransform;
class GameObject;

/// A screen-space canvas: the root of a UI tree drawn over the cameras. The canvas covers the
/// whole screen; its reference resolution (1080×1920) is scaled to the screen by blending the
/// width ratio and the height ratio logarithmically with `_matchWidthOrHeight` (0 width, 1 height),
/// so a layout authored for the reference keeps its proportions on other screens. Canvases draw in
/// `_sortingOrder` (higher on top); inside a canvas later siblings draw on top of earlier ones.
///
/// The canvas object is placed at the screen centre with the scale factor as its scale; elements
/// are the descendants that have a RectTransform (a child without one hides its subtree from the
/// UI). A Canvas nested inside another acts as an independent full-screen canvas.
class Canvas : public Component {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Canvas>& t);

    /// Every enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& AllCanvases();

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    const glm::vec2& ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const glm::vec2& r) { _referenceResolution = r; }
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
    /// With `_fitInside` the reference rectangle is scaled to fit inside the screen whatever its
    /// shape (the smaller of the width and height ratios), instead of the match blend: a portrait
    /// layout then keeps the full width on tall phones and the full height in landscape.
    bool FitInside() const { return _fitInside; }
    void SetFitInside(bool on) { _fitInside = on; }
    /// With `_turnWithScreen` the reference rectangle is turned to the screen's orientation before
    /// it is fitted (1080×1920 in portrait reads as 1920×1080 in landscape), so a landscape window
    /// is scaled by its short side like a phone is: text keeps its size against the short side and
    /// the canvas gains width instead of shrinking everything to the screen's height.
    bool TurnWithScreen() const { return _turnWithScreen; }
    void SetTurnWithScreen(bool on) { _turnWithScreen = on; }

    /// Screen pixels per reference unit for the current screen size (a bad reference resolution or
    /// match value falls back to 1080×1920 and 0).
    float ScaleFactor() const;
    /// Recomputes every element's rectangle for the current screen size and writes their local
    /// positions. Allocates nothing once the element list has reached its size.
    void UpdateLayout();
    /// The laid-out elements in draw order (back to front) as of the last layout. Handles, because
    /// an element may be destroyed between a layout and a later hit test.
    const std::vector<Ref<RectTransform>>& Elements() const { return _elements; }
    /// The topmost enabled raycast-target element containing the screen point, or null.
    RectTransform* HitTest(const glm::vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void LayoutChildren(GameObject& parent, const glm::vec2& parentMin, const glm::vec2& parentSize,
                        const glm::vec2& offset, const glm::vec2& scale);

    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.0f;
    bool _fitInside = false;
    bool _turnWithScreen = false;
    int _sortingOrder = 0;
    bool _landscape = false; // the screen's orientation during the current layout

    std::vector<Ref<RectTransform>> _elements;
};

} // namespace engine
