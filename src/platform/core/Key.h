#pragma once
// Keyboard keys the game and the developer tools read, with the names input scripts use.

#include <optional>
#include <string_view>

namespace tt {

enum class Key {
    None,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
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
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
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
    Backquote,
    Count
};

/// Script name of a key: "space", "escape", "return", "a" … "z", "0" … "9", "f1" … "f12", "`".
std::string_view KeyName(Key k);
/// The key of a script name (case-insensitive), or nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace tt
