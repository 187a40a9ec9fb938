#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (through libepoxy), vsync, resizable.
// PollEvents turns SDL mouse, touch and key events into input events (pixels, origin
// bottom-left) for onInput, and keeps Screen::width/height equal to the drawable size.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/InputEvent.h"
#include "platform/core/Result.h"

namespace tt {

struct WindowDesc {
    std::string title = "Troop Train";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    /// Not shown (screenshots and tests under Xvfb still get a real context).
    bool hidden = false;
};

class Window {
public:
    /// Opens the window and makes its GL context current.
    static Result<std::unique_ptr<Window>> Open(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles pending SDL events; returns false once the window was asked to close.
    bool PollEvents();
    /// Receives the pointer (the primary finger or the left mouse button) and key events.
    std::function<void(const InputEvent&)> onInput;
    bool closeRequested() const { return closeRequested_; }
    /// Keeps the window open after a close request (a confirmation declined).
    void CancelClose() { closeRequested_ = false; }
    /// Shows the frame drawn since the last call.
    void Present();
    /// Sleeps so that frames do not come faster than Time::targetFrameRate (no-op when <= 0).
    void WaitForFrameCap();
    /// Resizes the window as a player dragging its border would; Screen follows at once.
    void SetSize(int width, int height);
    int drawableWidth() const;
    int drawableHeight() const;

private:
    Window() = default;
    void Emit(const InputEvent& e) const;
    void UpdateScreenSize();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace tt
