#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// Keyboard keys by their position on a US layout. The names (KeyCodeName) are the enumerators'
/// names: "A", "Alpha1", "Space", "LeftArrow", "F5", ...
enum class KeyCode : uint8_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

/// Number of key codes (including None).
inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::Count);

/// The key's name ("" for None and out-of-range values).
std::string_view KeyCodeName(KeyCode key);
/// The key of that name (exact, case-sensitive), or KeyCode::None.
KeyCode KeyCodeFromName(std::string_view name);

} // namespace engine
