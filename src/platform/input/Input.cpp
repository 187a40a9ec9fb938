/*
 * Turns the event queue into one frame's input state: held flags last across frames, while down
 * and up flags live until the next BeginFrame.
 */
#include "platform/input/Input.h"

namespace tt {

void Input::BeginFrame() {
    down_ = up_ = false;
    keyDown_.fill(false);
    keyUp_.fill(false);
    bool pointerChanged = false;
    while (!queue_.empty()) {
        // Copied, because pop_front destroys the queued element before the switch reads it.
        const InputEvent e = queue_.front();
        bool transition = e.type == InputEventType::PointerDown || e.type == InputEventType::PointerUp;
        // Queued down, up, down takes three frames. The event stays at the front, so key events
        // behind it wait too and order is kept.
        if (transition && pointerChanged) break;  // keep down and up in separate frames
        queue_.pop_front();
        switch (e.type) {
            case InputEventType::PointerDown:
                // `continue` also skips onApplied, so ignored events are not reported.
                if (held_) continue;  // a second press without a release is noise
                down_ = held_ = true;
                position_ = e.position;
                pointerChanged = true;
                break;
            case InputEventType::PointerUp:
                if (!held_) continue;
                up_ = true;
                held_ = false;
                position_ = e.position;
                pointerChanged = true;
                break;
            case InputEventType::PointerMove:
                position_ = e.position;
                break;
            case InputEventType::KeyDown:
                if (keyHeld_[Index(e.key)]) continue;  // key repeat
                keyDown_[Index(e.key)] = keyHeld_[Index(e.key)] = true;
                break;
            case InputEventType::KeyUp:
                if (!keyHeld_[Index(e.key)]) continue;
                keyUp_[Index(e.key)] = true;
                keyHeld_[Index(e.key)] = false;
                break;
        }
        if (onApplied) onApplied(e);
    }
}

// Drops held state without raising up flags; onApplied stays installed.
void Input::Reset() {
    position_ = Vec2(0);
    down_ = held_ = up_ = false;
    keyDown_.fill(false);
    keyHeld_.fill(false);
    keyUp_.fill(false);
    queue_.clear();
}

}  // namespace tt
