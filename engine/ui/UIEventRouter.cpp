/*
 * Carries one pointer through a press. PointerDown hit-tests the canvases and stores a target for
 * each kind of event; PointerDrag and PointerUp then work from those targets, and PointerUp tests
 * once more to decide the click. Hit tests read the last layout, so UpdateLayout has to run first
 * for them to match moved elements.
 */
#include "engine/ui/UIEventRouter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UIEventRouter::UIEventRouter() {
    _scratch.reserve(8);
}

void UIEventRouter::UpdateLayout() {
    for (Canvas* canvas : Canvas::AllCanvases()) {
        canvas->UpdateLayout();
    }
}

RectTransform* UIEventRouter::HitTest(const glm::vec2& screen) const {
    RectTransform* best = nullptr;
    // Has meaning only once best is set; testing best first keeps this 0 from ruling out canvases
    // with negative orders.
    int bestOrder = 0;
    for (Canvas* canvas : Canvas::AllCanvases()) {
        // `>=`: among equal sorting orders the later-enabled canvas draws on top.
        if (best && canvas->SortingOrder() < bestOrder) {
            continue;
        }
        if (RectTransform* hit = canvas->HitTest(screen)) {
            best = hit;
            bestOrder = canvas->SortingOrder();
        }
    }
    return best;
}

// Climbs from the object through its parents to the first one with an enabled handler. The canvas
// object is examined before the climb stops, so a handler on it still counts.
template <class I> GameObject* UIEventRouter::FindHandler(GameObject* from) const {
    for (GameObject* o = from; o;
         o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetGameObject() : nullptr) {
        for (auto& c : o->Components()) {
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) {
                return o;
            }
        }
        if (o->GetComponent<Canvas>()) {
            break; // handlers above the canvas are not part of this UI
        }
    }
    return nullptr;
}

template <class I, class F> void UIEventRouter::Execute(GameObject* target, F&& call) {
    if (!target) {
        return;
    }
    // Handles first: a handler may destroy components or objects, or start another press.
    const size_t start = _scratch.size();
    for (auto& c : target->Components()) {
        if (dynamic_cast<I*>(c.get())) {
            _scratch.emplace_back(c.get());
        }
    }
    // Indexed because a nested Execute may grow _scratch and move its storage, which would break
    // iterators.
    for (size_t i = start; i < _scratch.size(); ++i) {
        Component* c = _scratch[i].Get();
        // Checked at call time, since an earlier handler may have destroyed or disabled this one.
        if (c && c->IsActiveAndEnabled()) {
            call(*dynamic_cast<I*>(c));
        }
    }
    // Each call removes just its own entries: with two from an outer call, a nested one starts at
    // 2 and cuts back to 2.
    _scratch.resize(start);
}

bool UIEventRouter::PointerDown(const glm::vec2& position) {
    RectTransform* hit = HitTest(position);
    if (!hit) {
        return false;
    }
    GameObject* element = &hit->GetGameObject();
    _hasPress = true;
    _pressPosition = position;
    _pressed.Reset(element);
    // Each event looks for its own target, so one press can send down and drag to different
    // ancestors.
    _downTarget.Reset(FindHandler<IPointerDownHandler>(element));
    _upTarget.Reset(FindHandler<IPointerUpHandler>(element));
    _clickTarget.Reset(FindHandler<IPointerClickHandler>(element));
    _dragTarget.Reset(FindHandler<IDragHandler>(element));
    PointerEventData data{position, glm::vec2(0.0f), position};
    Execute<IPointerDownHandler>(_downTarget.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    return true;
}

void UIEventRouter::PointerDrag(const glm::vec2& position, const glm::vec2& delta) {
    if (!_hasPress || (delta.x == 0.0f && delta.y == 0.0f)) {
        return;
    }
    PointerEventData data{position, delta, _pressPosition};
    Execute<IDragHandler>(_dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void UIEventRouter::PointerUp(const glm::vec2& position) {
    if (!_hasPress) {
        return;
    }
    _hasPress = false;
    // Decide the click before any handler runs: an up handler may move or remove elements, and
    // the click belongs to what the user released on.
    RectTransform* hit = HitTest(position);
    GameObject* releasedOn = hit ? FindHandler<IPointerClickHandler>(&hit->GetGameObject()) : nullptr;
    // Pressing a button's label and releasing on its icon still clicks, as both lead to the
    // button. The pointer is only compared here, before handlers can destroy the object.
    const bool clicked = releasedOn && releasedOn == _clickTarget.Get();
    PointerEventData data{position, glm::vec2(0.0f), _pressPosition};
    Execute<IPointerUpHandler>(_upTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (clicked) {
        // The target is read from the Ref again because an up handler may have destroyed it;
        // Execute ignores null.
        Execute<IPointerClickHandler>(_clickTarget.Get(),
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    _pressed.Reset();
    _downTarget.Reset();
    _upTarget.Reset();
    _clickTarget.Reset();
    _dragTarget.Reset();
}

} // namespace engine
