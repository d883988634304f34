/*
 * Turns UI trees into pixel rectangles and finds the element under a point. Enabling a canvas adds
 * it to a shared list and marks its RectTransform as a root. UpdateLayout then works out the
 * scale, fills in the root rectangle and walks down the children, passing each level its parent's
 * rectangle, pixel offset and scale. The walk records elements back to front, and HitTest reads
 * that record from its end, so it knows only the elements of the last layout.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LandscapeRect.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

CLEARWAY_REGISTER(Canvas);

namespace {
std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

RectTransform* FindRect(const GameObject& object) {
    for (auto& c : object.Components()) {
        if (auto* rt = dynamic_cast<RectTransform*>(c.get())) {
            return rt;
        }
    }
    return nullptr;
}

bool Finite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Writes x and y only when they differ, so a repeated layout leaves a settled transform alone; z
// is kept as it was.
void SetLocalIfChanged(Transform& t, const glm::vec2& xy) {
    glm::vec3 p = t.LocalPosition();
    if (p.x != xy.x || p.y != xy.y) {
        t.SetLocalPosition({xy.x, xy.y, p.z});
    }
}
} // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("_referenceResolution", &Canvas::_referenceResolution);
    t.Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight).Range(0.0, 1.0);
    t.Field("_fitInside", &Canvas::_fitInside);
    t.Field("_turnWithScreen", &Canvas::_turnWithScreen);
    t.Field("_sortingOrder", &Canvas::_sortingOrder);
}

const std::vector<Canvas*>& Canvas::AllCanvases() {
    return EnabledList();
}

void Canvas::OnEnable() {
    EnabledList().push_back(this);
    if (RectTransform* rt = FindRect(GetGameObject())) {
        rt->_rootOf = this;
    }
    _elements.reserve(64);
}

void Canvas::OnDisable() {
    std::erase(EnabledList(), this);
    if (RectTransform* rt = FindRect(GetGameObject())) {
        // Clears the mark only if it is this canvas's own, so another canvas's claim on the
        // rectangle stays.
        if (rt->_rootOf == this) {
            rt->_rootOf = nullptr;
        }
    }
    _elements.clear();
}

float Canvas::ScaleFactor() const {
    glm::vec2 ref = _referenceResolution;
    // Written as !(x > 0) so that NaN fails too; Finite then catches infinity.
    if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !Finite(ref)) {
        ref = {1080.0f, 1920.0f};
    }
    // A square screen counts as portrait here, because the width must be strictly greater.
    if (_turnWithScreen && (Screen::Width() > Screen::Height()) != (ref.x > ref.y)) {
        std::swap(ref.x, ref.y);
    }
    float match = std::isfinite(_matchWidthOrHeight) ? std::clamp(_matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    // Blending in log space treats "twice as wide" and "half as tall" symmetrically.
    float logW = std::log2(static_cast<float>(Screen::Width()) / ref.x);
    // With a 1080×1920 reference on a 2160×1920 screen, logW is 1 and logH is 0; a match of 0.5
    // gives 2^0.5, about 1.41, while fitting inside gives 1.
    float logH = std::log2(static_cast<float>(Screen::Height()) / ref.y);
    if (_fitInside) {
        return std::exp2(std::min(logW, logH));
    }
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::UpdateLayout() {
    _elements.clear();
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    const float s = ScaleFactor();
    // The canvas size in reference units: a 540×960 screen at scale 0.5 is 1080×1920 units.
    const glm::vec2 size = screen / s;
    const glm::vec2 offset = screen * 0.5f;

    Transform& t = GetTransform();
    // Only a canvas without a parent has its transform written; a nested one still gets its
    // full-screen rectangle below.
    if (!t.Parent()) {
        SetLocalIfChanged(t, offset);
        glm::vec3 ls = t.LocalScale();
        if (ls.x != s || ls.y != s) {
            t.SetLocalScale({s, s, ls.z});
        }
    }
    if (RectTransform* rt = FindRect(GetGameObject())) {
        rt->_size = size;
        rt->_localMin = -size * 0.5f;
        rt->_offset = offset;
        rt->_scale = glm::vec2(s);
        rt->_screenMin = glm::vec2(0.0f);
        rt->_screenMax = screen;
    }
    _landscape = Screen::Width() > Screen::Height();
    LayoutChildren(GetGameObject(), -size * 0.5f, size, offset, glm::vec2(s));
}

// Positions are in the parent's units, measured from its pivot: `parentMin` is its lower-left
// corner there. `offset` is that pivot in screen pixels, and `scale` is the product of the scales
// down to the parent.
void Canvas::LayoutChildren(GameObject& parent, const glm::vec2& parentMin, const glm::vec2& parentSize,
                            const glm::vec2& offset, const glm::vec2& scale) {
    for (auto& childPtr : parent.Children()) {
        GameObject& child = *childPtr;
        if (!child.ActiveInHierarchy()) {
            continue;
        }
        RectTransform* rt = FindRect(child);
        // A child marked as a canvas root is left, with its subtree, to its own canvas's layout.
        if (!rt || rt->_rootOf) {
            continue;
        }
        // Must come before LocalScale is read below, since it may change that scale for the
        // orientation.
        if (rt->_landscape) {
            rt->_landscape->ApplyScale(_landscape);
        }
        const LandscapeRect* turned = _landscape ? rt->_landscape : nullptr;
        const glm::vec2& anchorMin = turned ? turned->_anchorMin : rt->_anchorMin;
        const glm::vec2& anchorMax = turned ? turned->_anchorMax : rt->_anchorMax;
        const glm::vec2& pivot = turned ? turned->_pivot : rt->_pivot;
        const glm::vec2& anchoredPosition = turned ? turned->_anchoredPosition : rt->_anchoredPosition;
        const glm::vec2& sizeDelta = turned ? turned->_sizeDelta : rt->_sizeDelta;
        // For a parent 1000 wide with parentMin -500, anchors 0 and 1, sizeDelta -40 and pivot
        // 0.5, the span is 1000, the size 960, the pivot lands at 0 and localMin is -480.
        const glm::vec2 aMin = parentMin + anchorMin * parentSize;
        const glm::vec2 aMax = parentMin + anchorMax * parentSize;
        const glm::vec2 span = aMax - aMin;
        glm::vec2 size = glm::max(span + sizeDelta, glm::vec2(0.0f));
        glm::vec2 pivotPos = aMin + span * pivot + anchoredPosition;
        const glm::vec3 ls = child.GetTransform().LocalScale();
        glm::vec2 childScale = scale * glm::vec2(ls.x, ls.y);
        glm::vec2 localMin = -size * pivot;
        if (!Finite(size) || !Finite(pivotPos) || !Finite(childScale) || !Finite(localMin)) {
            // A NaN or infinite field collapses the element (and its subtree) onto its parent's
            // pivot instead of spreading NaN into the screen.
            size = glm::vec2(0.0f);
            pivotPos = glm::vec2(0.0f);
            localMin = glm::vec2(0.0f);
            childScale = Finite(childScale) ? childScale : scale;
        }
        const glm::vec2 childOffset = offset + scale * pivotPos;
        const glm::vec2 p0 = childOffset + childScale * localMin;
        const glm::vec2 p1 = childOffset + childScale * (localMin + size);
        rt->_size = size;
        rt->_localMin = localMin;
        rt->_offset = childOffset;
        rt->_scale = childScale;
        // A negative scale swaps the two corners, so they are sorted again.
        rt->_screenMin = glm::min(p0, p1);
        rt->_screenMax = glm::max(p0, p1);
        SetLocalIfChanged(child.GetTransform(), pivotPos);
        // Added before its children, so a parent comes earlier in the list and is drawn beneath
        // them.
        _elements.emplace_back(rt);
        LayoutChildren(child, localMin, size, childOffset, childScale);
    }
}

RectTransform* Canvas::HitTest(const glm::vec2& screen) const {
    // Runs from front to back, so the first match is the topmost; elements that fail a test let
    // the point through to those below.
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
        RectTransform* rt = it->Get();
        if (!rt) {
            continue;
        }
        Graphic* g = rt->_graphic;
        if (g && g->RaycastTarget() && g->IsActiveAndEnabled() && rt->ContainsScreenPoint(screen)) {
            return rt;
        }
    }
    return nullptr;
}

} // namespace engine
