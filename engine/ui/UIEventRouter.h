#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Canvas;
class Component;
class GameObject;
class RectTransform;

/// Routes one pointer's press, drag, release and click to UI elements.
///
/// The element hit is the topmost enabled raycast-target Graphic containing the pointer: canvases
/// by sorting order (equal orders: the later enabled on top), then draw order inside a canvas
/// (later siblings and children over earlier ones). Each event goes to the nearest object from the
/// hit element up to its canvas that has a handler for it (so a label inside a button lets the
/// button handle the press). Down, up and drag go to the objects found at press time; click goes to
/// the click handler found at press time when the release lands on an element that leads to the
/// same handler. Drag is sent in every held frame in which the pointer moved.
class UIEventRouter {
public:
    /// A router with no press in progress.
    UIEventRouter();

    /// Lays out every enabled canvas for the current screen size.
    void UpdateLayout();
    /// The topmost raycast-target element under the screen point, or null (uses the last layout).
    RectTransform* HitTest(const glm::vec2& screen) const;
    bool IsPointerOverUI(const glm::vec2& screen) const { return HitTest(screen) != nullptr; }

    /// A press began; true when the UI took it (an element was hit), so the world must not see it.
    bool PointerDown(const glm::vec2& position);
    /// The press is held this frame at `position`, having moved by `delta`.
    void PointerDrag(const glm::vec2& position, const glm::vec2& delta);
    /// The press ended at `position`.
    void PointerUp(const glm::vec2& position);
    /// The element the current press hit, or null.
    GameObject* PressedElement() const { return _pressed.Get(); }

private:
    template <class I> GameObject* FindHandler(GameObject* from) const;
    template <class I, class F> void Execute(GameObject* target, F&& call);

    bool _hasPress = false;
    glm::vec2 _pressPosition{0.0f};
    Ref<GameObject> _pressed;
    Ref<GameObject> _downTarget;
    Ref<GameObject> _upTarget;
    Ref<GameObject> _clickTarget;
    Ref<GameObject> _dragTarget;
    std::vector<Ref<Component>> _scratch;
};

} // namespace engine
