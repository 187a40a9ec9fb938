#pragma once
// One raw input event: what the window or an input script hands to Input.

#include "platform/core/Key.h"
#include "platform/core/Math.h"

namespace tt {

enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vec2 position{0};     // pixels, origin bottom-left, y up (pointer events)
    Key key = Key::None;  // key events
    bool operator==(const InputEvent&) const = default;
};

}  // namespace tt
