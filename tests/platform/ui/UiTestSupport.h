#pragma once
// A world with a UiSystem and a screen size, plus pointer gestures driven through frames.

#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace tt::test {

class UiWorld : public ::testing::Test {
protected:
    UiWorld() : ui(engine, /*drawOverlay=*/false) {
        Screen::width = 1080;
        Screen::height = 1920;
    }
    ~UiWorld() override {
        Screen::width = Screen::kDesignWidth;
        Screen::height = Screen::kDesignHeight;
    }

    void Frame(PointerState s) {
        ui.SetPointerState(s);
        engine.Frame(1.f / 60.f);
    }
    void Down(Vec2 p) { Frame({p, true, true, false}); }
    void Hold(Vec2 p) { Frame({p, false, true, false}); }
    void Up(Vec2 p) { Frame({p, false, false, true}); }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }
    /// Press at `from`, move in `steps` frames to `to`, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        Down(from);
        for (int i = 1; i <= steps; ++i) Hold(from + (to - from) * (static_cast<float>(i) / steps));
        Up(to);
    }

    Engine engine;
    UiSystem ui;
};

}  // namespace tt::test
