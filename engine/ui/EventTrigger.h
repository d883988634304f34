#pragma once

#include "engine/core/Component.h"
#include "engine/event/PersistentCall.h"
#include "engine/ui/PointerEventData.h"

#include <vector>

namespace engine {

/// Scene-authored reactions to pointer events on a UI element: pointer down, pointer up and drag
/// each call a list of registered methods (`{"target": {"ref": ...}, "method": ...}`).
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler {
public:
    static void Reflect(TypeBuilder<EventTrigger>& t);

    bool OnValidate(std::string& problem) const override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    std::vector<PersistentCall> _onPointerDown;
    std::vector<PersistentCall> _onPointerUp;
    std::vector<PersistentCall> _onDrag;
};

} // namespace engine
