#pragma once
// The primary pointer (first touch, or the left mouse button) and the keys, as seen by this
// frame. Events are queued by the window or an input script and applied once per frame by
// Input::BeginFrame (the input system's FramePhase::Input hook). At most one pointer transition
// (down or up) takes effect a frame, so a tap always shows a "went down" frame before its
// "was released" frame; later events wait for the next frame.

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/InputEvent.h"

namespace tt {

class Input {
public:
    /// Pointer position in pixels (origin bottom-left, y up); the last known one when released.
    static Vec2 mousePosition() { return position_; }
    /// Only button 0 (the primary pointer) exists.
    static bool GetMouseButtonDown(int button) { return button == 0 && down_; }
    static bool GetMouseButton(int button) { return button == 0 && held_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && up_; }
    /// 1 while the primary pointer is held, else 0.
    static int touchCount() { return held_ ? 1 : 0; }

    static bool GetKeyDown(Key k) { return keyDown_[Index(k)]; }
    static bool GetKey(Key k) { return keyHeld_[Index(k)]; }
    static bool GetKeyUp(Key k) { return keyUp_[Index(k)]; }

    /// Queues an event for the next BeginFrame.
    static void Push(const InputEvent& e) { queue_.push_back(e); }
    /// Clears this frame's flags and applies queued events; runs once a frame.
    static void BeginFrame();
    /// Forgets all state and queued events (new engine, tests).
    static void Reset();

    /// Called for every event applied, in order, with the frame it applied in (the recorder).
    static inline std::function<void(const InputEvent&)> onApplied;

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);

    static inline Vec2 position_{0};
    static inline bool down_ = false, held_ = false, up_ = false;
    static inline std::array<bool, kKeys> keyDown_{}, keyHeld_{}, keyUp_{};
    static inline std::deque<InputEvent> queue_;
};

}  // namespace tt
