#pragma once

#include <glm/glm.hpp>

namespace engine {

/// What a UI pointer handler is told. Positions in screen pixels, origin bottom-left, y up.
struct PointerEventData {
    /// Where the pointer is now.
    glm::vec2 position{0.0f};
    /// Movement since the previous frame.
    glm::vec2 delta{0.0f};
    /// Where the press began.
    glm::vec2 pressPosition{0.0f};
};

/// A press began on this element (or a child without its own handler).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

/// The press that began on this element ended (wherever the pointer is now).
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

/// Press and release both happened on this element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

/// The pointer moved while a press that began on this element is held (wherever it is now).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

} // namespace engine
