/*
 * Runs the engine frame by frame against a window until it is asked to close, the frame limit is
 * reached or a screenshot is taken. Each pass polls input, picks a time step, runs the engine,
 * then presents and waits for the cap.
 */
#include "platform/render/WindowLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"

namespace tt {

int RunWindowLoop(Engine& engine, Window& window, RenderSystem& renderer, const WindowLoopOptions& options) {
    auto last = std::chrono::steady_clock::now();
    bool resized = options.resizeAt < 0;
    for (int frame = 0; options.maxFrames < 0 || frame < options.maxFrames; ++frame) {
        // The small tolerance absorbs float rounding in summed time steps, so a frame landing just
        // under resizeAt still counts.
        if (!resized && Time::time + 1e-4f >= options.resizeAt) {
            resized = true;
            window.SetSize(options.resizeWidth, options.resizeHeight);
        }
        if (!window.PollEvents()) break;
        auto now = std::chrono::steady_clock::now();
        // Measured from poll to poll, so it includes the previous frame's cap wait. After a 3 s
        // stall the engine advances only 0.1 s.
        float dt = options.fixedDeltaTime > 0
                       ? options.fixedDeltaTime
                       : std::clamp(std::chrono::duration<float>(now - last).count(), 0.f, 0.1f);
        last = now;
        const auto start = std::chrono::steady_clock::now();
        engine.Frame(dt);
        // Comes before Present, after which the back buffer's contents are undefined. The captured
        // frame is neither presented nor reported to onFrame.
        if (!options.screenshotPath.empty() && Time::time + 1e-4f >= options.screenshotAt) {
            if (Status st = renderer.CaptureScreenshot(options.screenshotPath); !st) {
                Log::Error("screenshot: " + st.ErrorMessage());
                return 1;
            }
            Log::Info("screenshot written to " + options.screenshotPath);
            return 0;
        }
        const auto presentStart = std::chrono::steady_clock::now();
        window.Present();
        if (options.onFrame) {
            // Read before the cap wait to leave it out; 4 ms of rendering and 3 ms of present
            // report 7.
            const auto end = std::chrono::steady_clock::now();
            const double present = std::chrono::duration<double, std::milli>(end - presentStart).count();
            options.onFrame(engine.stats().renderMilliseconds + present,
                            std::chrono::duration<double, std::milli>(end - start).count());
        }
        if (!options.uncapped) window.WaitForFrameCap();
    }
    return 0;
}

}  // namespace tt
