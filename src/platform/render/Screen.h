#pragma once
// Size of the drawable surface in pixels. The window writes it on open and resize; headless runs
// keep the design size. Cameras, the UI canvases and the renderer read it every frame, so a new
// size takes effect in the next frame.

#include "platform/core/Event.h"

namespace tt {

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
    /// Sets the size; when it changed, Resized() runs with the new width and height.
    static void Resize(int newWidth, int newHeight) {
        if (newWidth == width && newHeight == height) return;
        width = newWidth;
        height = newHeight;
        Resized().Invoke(width, height);
    }
    /// Raised after the drawable size changed (a window resized by the player or by SetSize).
    static Event<int, int>& Resized() {
        static Event<int, int> event;
        return event;
    }
    /// Design size of the game (9:16), the default window size.
    static constexpr int kDesignWidth = 540;
    static constexpr int kDesignHeight = 960;
};

}  // namespace tt
