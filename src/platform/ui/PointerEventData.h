#pragma once
// What a pointer event handler receives (Component::OnPointerDown ... OnEndDrag).

#include "platform/core/Math.h"
#include "platform/scene/Object.h"

namespace tt {

class GameObject;

struct PointerEventData {
    /// Pointer position in screen pixels, origin bottom-left, y up.
    Vec2 position{0};
    /// Movement since the previous frame, in pixels.
    Vec2 delta{0};
    /// Where the pointer went down.
    Vec2 pressPosition{0};
    /// Always 0: only the primary pointer exists.
    int button = 0;
    /// A drag has begun for this press.
    bool dragging = false;
    /// The topmost raycast target under the pointer now (may be null).
    GameObject* hovered = nullptr;
    /// The object that received the pointer-down of this press (null once a drag took it over).
    GameObject* pointerPress = nullptr;
    /// The object that receives the drag events of this press, if any.
    GameObject* pointerDrag = nullptr;
};

}  // namespace tt
