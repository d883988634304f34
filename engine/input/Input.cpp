/*
 * Static front that looks up the current world's InputSystem on each call and forwards the
 * question to it. It keeps no state, so a change of world shows in the next call. Without a system
 * the answers are false, zero or a default touch.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {

InputSystem* Input::System() {
    World* world = World::Current();
    return world ? world->GetSubsystem<InputSystem>() : nullptr;
}

bool Input::GetKey(KeyCode key) {
    InputSystem* s = System();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    InputSystem* s = System();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    InputSystem* s = System();
    return s && s->GetKeyUp(key);
}
bool Input::AnyKey() {
    InputSystem* s = System();
    return s && s->AnyKey();
}
float Input::GetAxis(std::string_view name) {
    InputSystem* s = System();
    return s ? s->GetAxis(name) : 0.0f;
}
// Skips the smoothing: the result is -1, 0 or 1 straight from the held keys.
float Input::GetAxisRaw(std::string_view name) {
    InputSystem* s = System();
    return s ? s->GetAxisRaw(name) : 0.0f;
}
// The fallback (0, 0) is also a real position, the bottom-left corner, so callers cannot tell the
// two apart.
glm::vec2 Input::MousePosition() {
    InputSystem* s = System();
    return s ? s->PointerPosition() : glm::vec2(0.0f);
}
glm::vec2 Input::MouseDelta() {
    InputSystem* s = System();
    return s ? s->PointerDelta() : glm::vec2(0.0f);
}
bool Input::GetMouseButton(int button) {
    InputSystem* s = System();
    return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    InputSystem* s = System();
    return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    InputSystem* s = System();
    return s && s->GetMouseButtonUp(button);
}
bool Input::IsPointerOverUI() {
    InputSystem* s = System();
    return s && s->UI().IsPointerOverUI(s->PointerPosition());
}
int Input::TouchCount() {
    InputSystem* s = System();
    return s ? s->TouchCount() : 0;
}
// The index counts this frame's list of touches and is not a finger id; to follow one finger
// across frames, compare fingerId.
Touch Input::GetTouch(int index) {
    InputSystem* s = System();
    return s ? s->GetTouch(index) : Touch{};
}

} // namespace engine
