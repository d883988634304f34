#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/input/InputSnapshot.h"
#include "engine/input/Touch.h"
#include "engine/ui/UIEventRouter.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Component;
class GameObject;
class InputRecorder;
class InputSource;
class PointerRaycaster;

/// A named axis made of keys: the value moves towards +1 while a positive key is held, −1 for a
/// negative one (both: 0), at `sensitivity` units per second, and back to 0 at `gravity` units per
/// second once released, landing on exactly 0. With `snap`, pressing the opposite direction jumps
/// to 0 first.
struct AxisDefinition {
    std::string name; ///< as passed to GetAxis
    std::array<KeyCode, 2> positive{KeyCode::None, KeyCode::None};
    std::array<KeyCode, 2> negative{KeyCode::None, KeyCode::None};
    float sensitivity = 3.0f;
    float gravity = 3.0f;
    bool snap = true;
};

/// Samples the input source at the start of every frame and routes the pointer in the pointer
/// phase. Game code reads it through the static `Input` class.
///
/// Pointer routing uses the primary pointer: button 0 and the pointer position (backends map the
/// first finger onto it). A press and a release inside one frame (a quick tap) are routed as both,
/// in that order, in the same frame, so a tap clicks a UI button or presses and releases a 3D
/// control. A press goes first to the UI: when a raycast-target element is under the
/// pointer, the UI takes the whole press (down, drags, up, click) and the 3D world does not see it.
/// Otherwise a ray from the pointer goes through each camera that contains the pointer, highest
/// depth first, and the first object the raycaster hits receives OnPointerPress on its active and
/// enabled components, then OnPointerDrag every frame while the button is held (wherever the
/// pointer is), then OnPointerRelease. A pressed object that is destroyed or deactivated mid-press
/// simply stops receiving calls.
class InputSystem : public Subsystem {
public:
    /// With no source (no input until one is set), or reading from `source`.
    InputSystem();
    explicit InputSystem(std::unique_ptr<InputSource> source);
    ~InputSystem() override;

    /// Replaces the input source (null: no input at all).
    void SetSource(std::unique_ptr<InputSource> source);
    InputSource* Source() const { return _source.get(); }
    /// Every sampled snapshot is also given to `recorder` (not owned; null to stop).
    void SetRecorder(InputRecorder* recorder) { _recorder = recorder; }
    /// The 3D pointer raycaster (not owned; must outlive this system or be reset to null).
    void SetRaycaster(PointerRaycaster* raycaster) { _raycaster = raycaster; }
    /// Adds an axis or replaces the one of the same name.
    void DefineAxis(const AxisDefinition& axis);

    // ---- state of this frame ----
    // "Down" and "up" count every press and release since the previous frame, so a key or button
    // tapped between two frames reads as down and up in the same frame while it does not read as
    // held.
    bool GetKey(KeyCode key) const { return _current.KeyHeld(key); }
    bool GetKeyDown(KeyCode key) const { return _keysDown.test(static_cast<size_t>(key)); }
    bool GetKeyUp(KeyCode key) const { return _keysUp.test(static_cast<size_t>(key)); }
    bool AnyKey() const { return _current.keys.any(); }
    /// The smoothed value of a named axis in [-1, 1]; 0 (and one error in the log) for unknown names.
    float GetAxis(std::string_view name) const;
    /// -1, 0 or 1 from the axis keys, unsmoothed.
    float GetAxisRaw(std::string_view name) const;
    glm::vec2 PointerPosition() const { return _current.pointer; }
    glm::vec2 PointerDelta() const { return _pointerDelta; }
    bool GetMouseButton(int button) const { return Bit(_current.buttons, button); }
    bool GetMouseButtonDown(int button) const { return Bit(_buttonsDown, button); }
    bool GetMouseButtonUp(int button) const { return Bit(_buttonsUp, button); }
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    /// The i-th touch of this frame (a default touch when out of range).
    Touch GetTouch(int index) const;
    /// The raw snapshot sampled this frame.
    const InputSnapshot& Snapshot() const { return _current; }

    /// The UI pointer router (hit tests, the element pressed).
    UIEventRouter& UI() { return _ui; }
    /// True while the current press belongs to the UI.
    bool UIOwnsPress() const { return _uiOwnsPress; }
    /// The object the current 3D press went to, or null.
    GameObject* PressedObject() const { return _pressed.Get(); }

    void OnBeginFrame(double deltaTime) override;
    void OnPointerPhase() override;

private:
    struct AxisState {
        AxisDefinition def;
        float value = 0.0f;
    };
    static bool Bit(uint32_t mask, int b) { return b >= 0 && b < 32 && ((mask >> b) & 1u); }
    const AxisState* FindAxis(std::string_view name) const;
    float RawValue(const AxisDefinition& def) const;
    void BeginPress(const glm::vec2& pos);
    void EndPress(const glm::vec2& pos);
    void Press3D();
    void Send(GameObject& object, void (Component::*hook)());

    std::unique_ptr<InputSource> _source;
    InputRecorder* _recorder = nullptr;
    PointerRaycaster* _raycaster = nullptr;
    InputSnapshot _current;
    InputSnapshot _previous;
    // Presses and releases of this frame: the source's, and every change of the held state.
    uint32_t _buttonsDown = 0;
    uint32_t _buttonsUp = 0;
    std::bitset<KEY_CODE_COUNT> _keysDown;
    std::bitset<KEY_CODE_COUNT> _keysUp;
    glm::vec2 _pointerDelta{0.0f};
    std::vector<Touch> _touches;
    std::vector<AxisState> _axes;
    mutable std::vector<std::string> _reportedAxes;

    UIEventRouter _ui;
    bool _uiOwnsPress = false;
    bool _pressActive = false;
    Ref<GameObject> _pressed;
    std::vector<Camera*> _cameras;
    std::vector<Ref<Component>> _targets;
};

} // namespace engine
