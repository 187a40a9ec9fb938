#pragma once
// The window-mode frame loop: poll events, one Engine::Frame (input, update, render hooks),
// present, cap the frame rate. Returns when the window is closed or the options end the run.

#include <functional>
#include <string>

namespace tt {

class Engine;
class Window;
class RenderSystem;

struct WindowLoopOptions {
    /// Seconds per frame; 0 measures real time (clamped to 0.1 s), 1/60 for deterministic runs.
    float fixedDeltaTime = 0.f;
    /// No wait for the frame-rate cap: frames follow each other as fast as they draw.
    bool uncapped = false;
    /// Stop after this many frames (-1: until the window closes).
    int maxFrames = -1;
    /// Writes a PNG of the first frame whose Time::time reaches screenshotAt, then stops.
    std::string screenshotPath;
    float screenshotAt = 0.f;
    /// Resizes the window once, before the first frame whose Time::time reaches resizeAt
    /// (negative: never), as a player dragging its border would.
    float resizeAt = -1.f;
    int resizeWidth = 0, resizeHeight = 0;
    /// Called after each presented frame with the milliseconds of its render phase plus the
    /// present, and of the whole frame (the wait for the frame cap excluded).
    std::function<void(double renderMs, double totalMs)> onFrame;
};

/// 0 on a normal end, 1 when the screenshot could not be written (the reason is logged).
int RunWindowLoop(Engine& engine, Window& window, RenderSystem& renderer, const WindowLoopOptions& options);

}  // namespace tt
